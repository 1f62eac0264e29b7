// The pacing view beside the program's window (Plainpane16 in real time on an X server of the
// test's own): where it stands, what its strip shows of a stall, and that closing it leaves the
// program running.
#include "Tests/Host/Capture.h"
#include "Tests/Host/ChildProgram.h"
#include "Tests/Host/CloseButton.h"
#include "Tests/Host/Poll.h"
#include "Tests/Host/XServer.h"

#include "Simulator/Host/PacingPicture.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <unistd.h>

namespace HostTests {
namespace {

using namespace std::chrono_literals;

constexpr auto Bound = 15s;
// What the view draws: its strip's middle row, and the colour of a repeated refresh there.
constexpr uint32_t StripRow = Host::PacingPicture::StripTop + Host::PacingPicture::StripHeight / 2;
constexpr Rgb Repeated{220, 50, 50};
constexpr Rgb NewFrame{60, 190, 80};
// A stall of 400 ms repeats 24 refreshes at 60 Hz: a tenth of the strip's four seconds, some 68
// of its pixels in one red cell. Frames that miss now and then under load make cells of 4 or 8.
constexpr int StallPixels = 45;

struct Placement {
    int X = 0, Y = 0, Width = 0, Height = 0;
};

// The longest run of `colour` on a row.
int LongestRun(const Capture& capture, uint32_t row, const Rgb& colour)
{
    int longest = 0;
    int run = 0;
    for (uint32_t x = 0; x < capture.Width; ++x) {
        run = capture.At(x, row) == colour ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

class PacingViewTest : public testing::Test {
protected:
    void Start(std::map<std::string, std::string> settings)
    {
        if (!XServer::Installed())
            GTEST_SKIP() << "Xvfb is not installed; Tools/install-packages installs it";
        Server = std::make_unique<XServer>();
        ASSERT_FALSE(Server->Name().empty()) << "Xvfb did not start";
        settings["DISPLAY"] = Server->Name();
        Program = std::make_unique<ChildProgram>(PLAINPANE16, settings);
        PollFor(Bound, [this] { return !(Main = Find("^Main Window - ")).empty() || Program->Ends(0s); });
        ASSERT_FALSE(Main.empty()) << "no window appeared\n" << Program->Output();
    }

    std::string Tool(const std::string& command) const
    {
        return Shell("DISPLAY=" + Server->Name() + " " + command + " 2>/dev/null");
    }

    std::string Find(const std::string& name) const
    {
        std::string found = Tool("xdotool search --onlyvisible --name '" + name + "'");
        return found.substr(0, found.find('\n'));
    }

    Placement Where(const std::string& id) const
    {
        Placement at;
        std::istringstream shell(Tool("xdotool getwindowgeometry --shell " + id));
        for (std::string line; std::getline(shell, line);) {
            int* field = line.starts_with("X=")        ? &at.X
                         : line.starts_with("Y=")      ? &at.Y
                         : line.starts_with("WIDTH=")  ? &at.Width
                         : line.starts_with("HEIGHT=") ? &at.Height
                                                       : nullptr;
            if (field)
                *field = std::stoi(line.substr(line.find('=') + 1));
        }
        return at;
    }

    std::unique_ptr<XServer> Server;
    std::unique_ptr<ChildProgram> Program;
    std::string Main;
    std::string View;
};

TEST_F(PacingViewTest, StandsToTheRightOfTheProgramsWindowAndItsStripShowsAStallAsRepeatedRefreshes)
{
    Start({{"PLAINPANE_SIM_SCRIPT", "2s stall 400"}});
    ASSERT_TRUE(PollFor(Bound, [this] { return !(View = Find("^Plainpane pacing$")).empty(); })) << Program->Output();
    Placement main = Where(Main);
    Placement view = Where(View);
    EXPECT_GE(view.X, main.X + main.Width) << "the view covers the program's window";
    EXPECT_EQ(view.Y, main.Y);

    std::optional<Capture> capture;
    bool stallSeen = PollFor(Bound, [&] {
        capture = CaptureWindow(Server->Name(), View);
        return capture && capture->Height > StripRow && LongestRun(*capture, StripRow, Repeated) >= StallPixels;
    });
    ASSERT_TRUE(stallSeen) << Program->Output();
    EXPECT_GT(LongestRun(*capture, StripRow, NewFrame), 0) << "the frames around the stall are new";
}

TEST_F(PacingViewTest, ClosingItLeavesTheProgramRunningInItsWindow)
{
    Start({});
    ASSERT_TRUE(PollFor(Bound, [this] { return !(View = Find("^Plainpane pacing$")).empty(); })) << Program->Output();
    ASSERT_TRUE(PressCloseButton(Server->Name(), View));
    EXPECT_TRUE(PollFor(Bound, [this] { return Find("^Plainpane pacing$").empty(); })) << "the view stayed";
    // The program still draws: the quad moves while Right is held.
    Tool("xdotool windowfocus --sync " + Main);
    Tool("xdotool keydown Right");
    std::optional<Capture> before = CaptureWindow(Server->Name(), Main);
    ASSERT_TRUE(before);
    EXPECT_TRUE(PollFor(Bound, [&] {
        std::optional<Capture> now = CaptureWindow(Server->Name(), Main);
        return now && now->Pixels != before->Pixels;
    })) << Program->Output();
    Tool("xdotool keyup Right");
    EXPECT_FALSE(Program->Ends(0s)) << Program->Output();
    ASSERT_TRUE(PressCloseButton(Server->Name(), Main));
    ASSERT_TRUE(Program->Ends(Bound)) << Program->Output();
    EXPECT_EQ(Program->ExitStatus(), 0) << Program->Output();
}

TEST_F(PacingViewTest, TheSettingTurnsItOff)
{
    Start({{"PLAINPANE_SIM_PACING_VIEW", "0"}});
    // The program's window shows a frame (the grey clear colour); a view would have appeared before it.
    std::optional<Capture> capture;
    ASSERT_TRUE(PollFor(Bound,
                        [&] {
                            capture = CaptureWindow(Server->Name(), Main);
                            return capture && capture->At(0, 0) == Rgb{128, 128, 128};
                        }))
        << (capture ? "the window shows " + Describe(capture->At(0, 0)) : "no capture of window " + Main) << "\n"
        << Program->Output();
    EXPECT_EQ(Find("^Plainpane pacing$"), "");
    ASSERT_TRUE(PressCloseButton(Server->Name(), Main));
    ASSERT_TRUE(Program->Ends(Bound)) << Program->Output();
}

} // namespace
} // namespace HostTests
