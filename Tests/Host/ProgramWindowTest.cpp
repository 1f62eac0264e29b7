// The program itself (Plainpane16) in real time in an X11 window on a server of the test's own
// (Xvfb), driven with xdotool and looked at with xwd: what it draws, how the arrow keys move it,
// and how closing, resizing and Ctrl-C end or change the run.
#include "Tests/Host/Capture.h"
#include "Tests/Host/ChildProgram.h"
#include "Tests/Host/CloseButton.h"
#include "Tests/Host/Poll.h"
#include "Tests/Host/XServer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <unistd.h>

namespace HostTests {
namespace {

using namespace std::chrono_literals;

constexpr auto Bound = 15s;
constexpr Rgb Grey{128, 128, 128}; // the clear colour, 0.5
// The quad spans a quarter of clip space either way of its position: 128 pixels of 512.
constexpr int QuadLeftAtCentre = 192;
constexpr int QuadWidth = 128;

// Where the quad starts on the middle row, from the left: the first pixel that is not the
// background; -1 when the row is all background.
int QuadLeft(const Capture& capture)
{
    for (uint32_t x = 0; x < capture.Width; ++x)
        if (!(capture.At(x, capture.Height / 2) == Grey))
            return int(x);
    return -1;
}

// The width and height in a PNG file's header.
std::pair<uint32_t, uint32_t> PngSize(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    unsigned char header[24] = {};
    file.read(reinterpret_cast<char*>(header), sizeof header);
    auto number = [&](int at) {
        return uint32_t(header[at]) << 24 | uint32_t(header[at + 1]) << 16 | uint32_t(header[at + 2]) << 8 |
               uint32_t(header[at + 3]);
    };
    return {number(16), number(20)};
}

class ProgramWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!XServer::Installed())
            GTEST_SKIP() << "Xvfb is not installed; Tools/install-packages installs it";
        for (const char* tool : {"/usr/bin/xdotool", "/usr/bin/xwd"})
            ASSERT_EQ(access(tool, X_OK), 0) << tool << " is missing; Tools/install-packages installs it";
        Server = std::make_unique<XServer>();
        ASSERT_FALSE(Server->Name().empty()) << "Xvfb did not start";
        Screenshot = testing::TempDir() + "ProgramWindowTest." + std::to_string(getpid()) + ".png";
        Program = std::make_unique<ChildProgram>(
            PLAINPANE16,
            std::map<std::string, std::string>{{"DISPLAY", Server->Name()}, {"PLAINPANE_SIM_SCREENSHOT", Screenshot}});
        PollFor(Bound, [this] { return !(Id = FindWindow()).empty() || Program->Ends(0s); });
        ASSERT_FALSE(Id.empty()) << "no window appeared\n" << Program->Output();
    }

    void TearDown() override
    {
        Program = nullptr;
        if (!Screenshot.empty())
            unlink(Screenshot.c_str());
    }

    std::string Tool(const std::string& command) const
    {
        return Shell("DISPLAY=" + Server->Name() + " " + command + " 2>/dev/null");
    }

    std::string FindWindow() const
    {
        std::string found = Tool("xdotool search --onlyvisible --name '^Main Window - Plainpane16'");
        return found.substr(0, found.find('\n'));
    }

    std::optional<Capture> Look() const { return CaptureWindow(Server->Name(), Id); }

    // Waits for a capture in which the quad's left edge on the middle row satisfies `where`.
    template <typename Where>
    std::optional<Capture> LookUntil(Where where) const
    {
        std::optional<Capture> capture;
        PollFor(Bound, [&] { return (capture = Look()) && where(QuadLeft(*capture)); });
        return capture;
    }

    // The program ends within the bound with exit code 0 and its summary.
    void ExpectCleanEnd()
    {
        ASSERT_TRUE(Program->Ends(Bound)) << Program->Output();
        EXPECT_EQ(Program->ExitStatus(), 0) << Program->Output();
        EXPECT_NE(Program->Output().find("simulator: exit code 0; "), std::string::npos) << Program->Output();
    }

    std::unique_ptr<XServer> Server;
    std::unique_ptr<ChildProgram> Program;
    std::string Screenshot; // the image on screen when the run ends
    std::string Id;
};

TEST_F(ProgramWindowTest, ShowsTheGreyBackgroundAndTheQuadAtTheCentre)
{
    // The program's own title, then the host's: which program, at which simulated rate.
    EXPECT_EQ(Tool("xdotool getwindowname " + Id), "Main Window - Plainpane16, simulated 60 Hz\n");
    EXPECT_NE(Tool("xdotool getwindowgeometry " + Id).find("Geometry: 512x512"), std::string::npos);
    std::optional<Capture> capture = LookUntil([](int left) { return left == QuadLeftAtCentre; });
    ASSERT_TRUE(capture) << Program->Output();
    ASSERT_EQ(capture->Width, 512u);
    ASSERT_EQ(capture->Height, 512u);
    for (auto [x, y] :
         {std::pair{0, 0}, {511, 0}, {0, 511}, {511, 511}, {191, 256}, {320, 256}, {256, 191}, {256, 320}})
        EXPECT_EQ(capture->At(x, y), Grey) << x << "," << y << ": " << Describe(capture->At(x, y));
    for (auto [x, y] : {std::pair{192, 256}, {319, 256}, {256, 192}, {256, 319}, {256, 256}})
        EXPECT_FALSE(capture->At(x, y) == Grey) << x << "," << y;
}

TEST_F(ProgramWindowTest, HoldingRightForASecondMovesTheQuadAbout256PixelsRight)
{
    ASSERT_TRUE(LookUntil([](int left) { return left == QuadLeftAtCentre; })) << Program->Output();
    Tool("xdotool windowfocus --sync " + Id);
    // One xdotool process, so that its own sleep is the time between the press and the release.
    Tool("xdotool keydown Right sleep 1 keyup Right");
    int previous = -1;
    std::optional<Capture> settled = LookUntil([&](int left) {
        bool still = left == previous && left > QuadLeftAtCentre;
        previous = left;
        return still;
    });
    ASSERT_TRUE(settled) << Program->Output();
    // A tick either way, and the time the host takes to pass the keys on.
    EXPECT_NEAR(QuadLeft(*settled) - QuadLeftAtCentre, 256, 24);
}

// Without a window manager the keys go to the window that has the focus or, with none, to the one
// under the pointer: the program's window takes the focus when it is mapped, so the arrow keys
// steer the quad wherever the pointer is (here in the corner of the screen, over no window).
TEST_F(ProgramWindowTest, WithoutAWindowManagerTheWindowHasTheFocusAndTheKeys)
{
    ASSERT_TRUE(LookUntil([](int left) { return left == QuadLeftAtCentre; })) << Program->Output();
    Tool("xdotool mousemove 1270 1010");
    EXPECT_EQ(Tool("xdotool getwindowfocus"), Id + "\n");
    Tool("xdotool keydown Right");
    EXPECT_TRUE(LookUntil([](int left) { return left > QuadLeftAtCentre + QuadWidth / 4; })) << Program->Output();
    Tool("xdotool keyup Right");
}

TEST_F(ProgramWindowTest, TheCloseButtonEndsTheProgramWith0)
{
    ASSERT_TRUE(PressCloseButton(Server->Name(), Id));
    ExpectCleanEnd();
}

TEST_F(ProgramWindowTest, DestroyingTheWindowWithXdotoolEndsTheProgramWith0)
{
    Tool("xdotool windowclose " + Id);
    ExpectCleanEnd();
}

TEST_F(ProgramWindowTest, CtrlCEndsTheProgramWith0)
{
    Program->Interrupt();
    ExpectCleanEnd();
}

// The back buffers take the new size (the screenshot at the end has it), and frames keep coming:
// the quad is drawn at the new centre, and moves when Right is held.
TEST_F(ProgramWindowTest, AResizeResizesTheBackBuffersAndFramesKeepComing)
{
    ASSERT_TRUE(LookUntil([](int left) { return left == QuadLeftAtCentre; })) << Program->Output();

    Tool("xdotool windowsize " + Id + " 640 480");
    int centredAt640 = 320 - 640 / 8; // a quarter of clip space is an eighth of the width
    std::optional<Capture> resized = LookUntil([&](int left) { return left == centredAt640; });
    ASSERT_TRUE(resized) << Program->Output();
    EXPECT_EQ(resized->Width, 640u);
    // The pacing view beside the window moves off the grown window at the next refresh.
    std::optional<Capture> whole;
    EXPECT_TRUE(PollFor(Bound, [&] { return (whole = Look()) && whole->At(639, 479) == Grey; }))
        << (whole ? Describe(whole->At(639, 479)) : "no capture");

    Tool("xdotool windowfocus --sync " + Id);
    Tool("xdotool keydown Right");
    EXPECT_TRUE(LookUntil([&](int left) { return left > centredAt640 + QuadWidth / 4; })) << Program->Output();
    Tool("xdotool keyup Right");

    ASSERT_TRUE(PressCloseButton(Server->Name(), Id));
    ExpectCleanEnd();
    EXPECT_EQ(PngSize(Screenshot), (std::pair<uint32_t, uint32_t>{640, 480}));
}

} // namespace
} // namespace HostTests
