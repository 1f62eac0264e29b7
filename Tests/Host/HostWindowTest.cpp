// The host window on a real X server (Xvfb), with the machine in this process: what the screen
// shows appears in the window, stretched to its inside, through shared memory or the connection;
// the window follows the program's window, and the user's keys, focus, resizing and close button
// reach the program.
#include "Simulator/Host/Session.h"
#include "Tests/Host/Capture.h"
#include "Tests/Host/ChildProgram.h"
#include "Tests/Host/CloseButton.h"
#include "Tests/Host/Poll.h"
#include "Tests/Host/XServer.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace HostTests {
namespace {

using namespace std::chrono_literals;

constexpr auto Bound = 10s;
constexpr DWORD SliceMs = 20;

// A 64 x 32 image in four quadrants of distinct colours.
constexpr uint32_t ImageWidth = 64;
constexpr uint32_t ImageHeight = 32;
constexpr Rgb TopLeft{200, 30, 40};
constexpr Rgb TopRight{20, 210, 50};
constexpr Rgb BottomLeft{10, 60, 220};
constexpr Rgb BottomRight{250, 250, 5};

std::vector<uint8_t> Quadrants()
{
    std::vector<uint8_t> bytes(ImageWidth * ImageHeight * 4);
    for (uint32_t y = 0; y < ImageHeight; ++y)
        for (uint32_t x = 0; x < ImageWidth; ++x) {
            bool right = x >= ImageWidth / 2;
            Rgb colour = y < ImageHeight / 2 ? (right ? TopRight : TopLeft) : (right ? BottomRight : BottomLeft);
            uint8_t* pixel = &bytes[(y * ImageWidth + x) * 4];
            pixel[0] = colour.R;
            pixel[1] = colour.G;
            pixel[2] = colour.B;
            pixel[3] = 255;
        }
    return bytes;
}

// The machine in real time with the X11 window on a server of the test's own. The parameter says
// whether the server has MIT-SHM.
class HostWindowTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (!XServer::Installed())
            GTEST_SKIP() << "Xvfb is not installed; Tools/install-packages installs it";
        Server = std::make_unique<XServer>(GetParam());
        ASSERT_FALSE(Server->Name().empty()) << "Xvfb did not start";
        setenv("DISPLAY", Server->Name().c_str(), 1);
        Sim::Settings settings;
        settings.Clock = Sim::ClockKind::Real;
        settings.Display = Sim::DisplayKind::X11;
        settings.Quiet = true;
        Run = std::make_unique<Host::Session>(settings, "Test");
        Run->Start();
        OpenWindow(128, 96);
        ASSERT_TRUE(RunUntil([this] { return !(Id = FindWindow()).empty(); })) << "no window appeared";
    }

    void TearDown() override
    {
        Run.reset();
        Server.reset();
        unsetenv("DISPLAY");
    }

    void OpenWindow(int clientWidth, int clientHeight)
    {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"HostWindowTest";
        ASSERT_NE(RegisterClassExW(&windowClass), 0);
        Window = CreateWindowExW(0, L"HostWindowTest", L"Host Window Test", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, windowClass.hInstance,
                                 nullptr);
        ASSERT_NE(Window, nullptr);
        ResizeClient(clientWidth, clientHeight);
        ShowWindow(Window, SW_SHOW);
    }

    void ResizeClient(int clientWidth, int clientHeight)
    {
        RECT outer{};
        RECT client{};
        GetWindowRect(Window, &outer);
        GetClientRect(Window, &client);
        MoveWindow(Window, outer.left, outer.top, outer.right - outer.left - client.right + clientWidth,
                   outer.bottom - outer.top - client.bottom + clientHeight, TRUE);
    }

    // Runs the program's thread as a program would (waiting for messages and dispatching them) until
    // `done`, checked after every wait, within the bound.
    template <typename Condition>
    bool RunUntil(Condition done)
    {
        return PollFor(Bound, [&] {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, SliceMs, QS_ALLINPUT);
            MSG message{};
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
            return done();
        });
    }

    std::string FindWindow() const
    {
        std::string found = Tool("xdotool search --onlyvisible --name '^Host Window Test - Test, simulated 60 Hz$'");
        return found.substr(0, found.find('\n'));
    }

    std::string Tool(const std::string& command) const
    {
        return Shell("DISPLAY=" + Server->Name() + " " + command + " 2>/dev/null");
    }

    std::optional<Capture> Look() const { return CaptureWindow(Server->Name(), Id); }

    void ShowQuadrants()
    {
        Bytes = Quadrants();
        Run->Display().Screen.Show(1, Display::ScreenImage{Bytes.data(), ImageWidth, ImageHeight, ImageWidth * 4},
                                   std::nullopt);
    }

    // The window shows the quadrants split at (x, y).
    bool ShowsQuadrantsSplitAt(uint32_t x, uint32_t y, uint32_t width, uint32_t height) const
    {
        std::optional<Capture> capture = Look();
        return capture && capture->Width == width && capture->Height == height && capture->At(0, 0) == TopLeft &&
               capture->At(x - 1, y - 1) == TopLeft && capture->At(x, y - 1) == TopRight &&
               capture->At(x - 1, y) == BottomLeft && capture->At(x, y) == BottomRight &&
               capture->At(width - 1, height - 1) == BottomRight;
    }

    std::unique_ptr<XServer> Server;
    std::unique_ptr<Host::Session> Run;
    HWND Window = nullptr;
    std::string Id;
    std::vector<uint8_t> Bytes;
};

TEST_P(HostWindowTest, TheScreenFillsTheWindowStretchedToItsInside)
{
    ShowQuadrants();
    EXPECT_TRUE(RunUntil([this] { return ShowsQuadrantsSplitAt(64, 48, 128, 96); }));

    // The user makes the window wider and flatter: the same image is stretched to the new size,
    // and the program's client area has it too.
    Tool("xdotool windowsize " + Id + " 256 64");
    EXPECT_TRUE(RunUntil([this] { return ShowsQuadrantsSplitAt(128, 32, 256, 64); }));
    RECT client{};
    GetClientRect(Window, &client);
    EXPECT_EQ(client.right, 256);
    EXPECT_EQ(client.bottom, 64);
}

TEST_P(HostWindowTest, FollowsTheProgramsWindow)
{
    ResizeClient(200, 150);
    EXPECT_TRUE(RunUntil([this] {
        std::string geometry = Tool("xdotool getwindowgeometry " + Id);
        return geometry.find("Geometry: 200x150") != std::string::npos;
    }));
    ShowWindow(Window, SW_HIDE);
    EXPECT_TRUE(RunUntil([this] { return FindWindow().empty(); }));
    ShowWindow(Window, SW_SHOW);
    EXPECT_TRUE(RunUntil([this] { return FindWindow() == Id; }));
}

TEST_P(HostWindowTest, KeysAndFocusReachTheProgram)
{
    Tool("xdotool windowfocus --sync " + Id);
    Tool("xdotool keydown Right");
    EXPECT_TRUE(RunUntil([] { return (GetAsyncKeyState(VK_RIGHT) & 0x8000) != 0; }));
    Tool("xdotool keyup Right");
    EXPECT_TRUE(RunUntil([] { return (GetAsyncKeyState(VK_RIGHT) & 0x8000) == 0; }));

    // The focus goes to the desktop while Escape is held: the program is deactivated, and the key
    // released, since the window will not see it come up.
    Tool("xdotool keydown Escape");
    EXPECT_TRUE(RunUntil([] { return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0; }));
    std::string root = Tool("xdotool search --maxdepth 0 ''");
    Tool("xdotool windowfocus --sync " + root.substr(0, root.find('\n')));
    EXPECT_TRUE(RunUntil([] { return GetActiveWindow() == nullptr && (GetAsyncKeyState(VK_ESCAPE) & 0x8000) == 0; }));
    Tool("xdotool keyup Escape");

    Tool("xdotool windowfocus --sync " + Id);
    EXPECT_TRUE(RunUntil([this] { return GetActiveWindow() == Window; }));
}

TEST_P(HostWindowTest, TheCloseButtonClosesTheProgramsWindow)
{
    ASSERT_TRUE(PressCloseButton(Server->Name(), Id));
    EXPECT_TRUE(RunUntil([this] { return !IsWindow(Window); }));
    EXPECT_TRUE(RunUntil([this] { return FindWindow().empty(); }));
}

TEST_P(HostWindowTest, DestroyingTheWindowFromOutsideClosesTheProgramsWindow)
{
    ShowQuadrants();
    Tool("xdotool windowclose " + Id);
    EXPECT_TRUE(RunUntil([this] { return !IsWindow(Window); }));
}

// A window manager iconifies a window by unmapping it and de-iconifies it by mapping it again;
// there is none here, so the test does what it would: the program's window is minimized, its client
// area empty, and restored with its size.
TEST_P(HostWindowTest, IconifyingTheWindowMinimizesTheProgramsWindow)
{
    Tool("xdotool windowunmap --sync " + Id);
    EXPECT_TRUE(RunUntil([this] { return IsIconic(Window) != FALSE; }));
    RECT client{};
    GetClientRect(Window, &client);
    EXPECT_EQ(client.right, 0);
    EXPECT_EQ(client.bottom, 0);
    Tool("xdotool windowmap --sync " + Id);
    EXPECT_TRUE(RunUntil([this] { return IsIconic(Window) == FALSE; }));
    GetClientRect(Window, &client);
    EXPECT_EQ(client.right, 128);
    EXPECT_EQ(client.bottom, 96);
}

// The program minimizing its own window asks for an iconify, which without a window manager
// changes nothing: the host window keeps its size (not the minimized window's empty client area),
// and no restore comes back from it.
TEST_P(HostWindowTest, MinimizingTheProgramsWindowKeepsTheWindowsSize)
{
    // The host window follows the program's at every refresh.
    auto runAWhile = [this] {
        size_t seen = Run->Trace().Refreshes().size();
        EXPECT_TRUE(RunUntil([this, seen] { return Run->Trace().Refreshes().size() >= seen + 2; }));
    };
    ShowWindow(Window, SW_MINIMIZE);
    runAWhile();
    EXPECT_TRUE(IsIconic(Window));
    EXPECT_NE(Tool("xdotool getwindowgeometry " + Id).find("Geometry: 128x96"), std::string::npos);
    ShowWindow(Window, SW_RESTORE);
    runAWhile();
    Tool("xdotool windowunmap --sync " + Id);
    EXPECT_TRUE(RunUntil([this] { return IsIconic(Window) != FALSE; })) << "the next unmap is the user's";
}

INSTANTIATE_TEST_SUITE_P(Server, HostWindowTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "SharedMemory" : "NoSharedMemory";
                         });

} // namespace
} // namespace HostTests
