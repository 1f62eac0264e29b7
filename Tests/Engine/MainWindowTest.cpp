// The program's window: its size before it is shown, at any display scale, and what its window
// procedure passes on to the system's default handling. Renderer creation is made to fail, so the
// program stops right after showing its window, which stays for the test to look at.
#include "Engine/Platform/DemoApp.h"
#include "Simulator/Win32/Desktop.h"
#include "Simulator/Win32/Window.h"
#include "Tests/Engine/MachineFixture.h"
#include "Tests/Support/CaseName.h"

#include <windows.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class MainWindow : public MachineFixture {
protected:
    // Runs the program up to renderer creation, watching every message of its window.
    int RunUntilRenderer(const std::map<std::string, std::string>& settings, int showCommand = SW_SHOWDEFAULT)
    {
        auto withFailure = settings;
        withFailure["FAIL"] = "CreateDXGIFactory2";
        StartMachine(withFailure);
        Session().Win32().Windows.Watcher = [this](const Win32::MessageEvent& event) {
            Events.push_back(event);
            if (event.Message == WM_WINDOWPOSCHANGED && !event.ToDefault)
                PositionFlags.push_back(reinterpret_cast<const WINDOWPOS*>(event.LParam)->flags);
            if (event.Message == WM_SHOWWINDOW && !event.ToDefault)
                AtShow = *Session().Win32().Windows.Find(event.Window);
        };
        return RunProgram(showCommand);
    }

    int Count(UINT message, bool toDefault)
    {
        int n = 0;
        for (const Win32::MessageEvent& event : Events)
            n += event.Message == message && event.ToDefault == toDefault;
        return n;
    }

    std::vector<Win32::MessageEvent> Events;
    std::vector<UINT> PositionFlags; // of every WM_WINDOWPOSCHANGED the program received
    Win32::Window AtShow;
};

class MainWindowAtScale : public MainWindow, public testing::WithParamInterface<double> {};

TEST_P(MainWindowAtScale, HasA512By512ClientAreaWhereTheSystemPutIt)
{
    double scale = GetParam();
    EXPECT_EQ(RunUntilRenderer({{"DPI_SCALE", std::to_string(scale)}}), 2989);
    EXPECT_EQ(AtShow.ClientWidth(), 512);
    EXPECT_EQ(AtShow.ClientHeight(), 512);
    LONG defaultCorner = static_cast<LONG>(std::lround(Win32::Desktop::DefaultX * scale));
    EXPECT_EQ(AtShow.Rect.left, defaultCorner);
    EXPECT_EQ(AtShow.Rect.top, defaultCorner);
    EXPECT_GT(AtShow.Width(), 512); // the frame is outside the client area
    EXPECT_EQ(AtShow.Title, L"Main Window");
}

INSTANTIATE_TEST_SUITE_P(Scales, MainWindowAtScale, testing::Values(1.0, 1.25, 1.5, 2.0),
                         [](const testing::TestParamInfo<double>& info) {
                             return "Scale" + TestSupport::CaseNameOf(testing::PrintToString(info.param));
                         });

TEST_F(MainWindow, PositionChangesNeverReachTheDefaultHandling)
{
    EXPECT_EQ(RunUntilRenderer({}), 2989);
    EXPECT_GE(Count(WM_WINDOWPOSCHANGED, false), 2); // the MoveWindow of start-up and the first show
    EXPECT_EQ(Count(WM_WINDOWPOSCHANGED, true), 0);
    // So the only WM_SIZE and WM_MOVE are the pair the first ShowWindow sends itself, and the
    // window procedure passes those on.
    EXPECT_EQ(Count(WM_SIZE, false), 1);
    EXPECT_EQ(Count(WM_MOVE, false), 1);
    EXPECT_EQ(Count(WM_SIZE, true), 1);
}

// A show command that maximizes changes the size after the program sized its client area; that
// change too comes before the renderer exists, and never reaches the default handling.
TEST_F(MainWindow, AMaximizingShowCommandResizesBeforeTheRendererExists)
{
    EXPECT_EQ(RunUntilRenderer({}, SW_SHOWMAXIMIZED), 2989);
    int resizes = 0;
    for (UINT flags : PositionFlags)
        resizes += (flags & SWP_NOSIZE) ? 0 : 1;
    EXPECT_GE(resizes, 2); // the program's MoveWindow, then the maximizing
    EXPECT_EQ(Count(WM_WINDOWPOSCHANGED, true), 0);
    const Win32::Window& window = *Session().Win32().Windows.MainWindow();
    EXPECT_EQ(window.ClientWidth(), Win32::Desktop::ScreenWidth);
    EXPECT_EQ(window.ClientHeight(), Win32::Desktop::ScreenHeight);
}

TEST_F(MainWindow, MessagesBeforeTheApplicationIsAttachedGetDefaultHandling)
{
    EXPECT_EQ(RunUntilRenderer({}), 2989);
    ASSERT_GE(Events.size(), 3u);
    EXPECT_EQ(Events[0].Message, static_cast<UINT>(WM_GETMINMAXINFO));
    EXPECT_FALSE(Events[0].ToDefault);
    EXPECT_EQ(Events[1].Message, static_cast<UINT>(WM_GETMINMAXINFO));
    EXPECT_TRUE(Events[1].ToDefault);
    EXPECT_EQ(Events[2].Message, static_cast<UINT>(WM_NCCREATE));
}

TEST(MainWindowProcedure, RefusesACreationWithoutItsApplication)
{
    EXPECT_EQ(WindowProc(nullptr, WM_NCCREATE, 0, 0), 0);
    CREATESTRUCTW create{};
    EXPECT_EQ(WindowProc(nullptr, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)), 0);
}

} // namespace
