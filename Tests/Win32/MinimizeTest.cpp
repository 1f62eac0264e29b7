// Minimizing and restoring the program's window: what the user's clicks do (the script's minimize
// and restore), where the activation and the keyboard go meanwhile, and the show commands on a
// minimized window. The message sequences are in the conformance tables.
#include "Tests/Win32/Win32Fixture.h"

#include <timeapi.h>

namespace Win32::Testing {
namespace {

using MinimizeTest = Win32Test;

// A hidden 300 x 200 window of a class of its own.
HWND MakeWindow(const wchar_t* className, WNDPROC procedure)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);
    return CreateWindowExW(0, className, L"", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
}

RECT ClientOf(HWND window)
{
    RECT client{-1, -1, -1, -1};
    GetClientRect(window, &client);
    return client;
}

// While minimized the program is not active and has no focus, so a key goes to another program;
// restoring gives it the activation and the focus back, and keys arrive again.
TEST_F(MinimizeTest, TheUserMinimizesAndRestoresTheWindow)
{
    Start({{"PLAINPANE_SIM_SCRIPT", "10ms minimize; 20ms key Left down; 30ms restore; 40ms key Right down"}});
    HWND window = OpenWindow();
    timeBeginPeriod(1);
    Sleep(15);
    EXPECT_FALSE(IsIconic(window)) << "nothing is delivered before the thread looks";
    EXPECT_EQ(TakeAll(WaitPeekFlags), std::vector<UINT>{});
    EXPECT_TRUE(IsIconic(window));
    EXPECT_EQ(ClientOf(window).right, 0);
    EXPECT_EQ(ClientOf(window).bottom, 0);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(Received().front(), static_cast<UINT>(WM_SYSCOMMAND));
    EXPECT_TRUE(Contains(Received(), WM_SIZE));
    EXPECT_TRUE(Contains(Received(), WM_ACTIVATEAPP));
    Sleep(10);
    EXPECT_EQ(TakeAll(), std::vector<UINT>{}) << "the key went to the program";
    Sleep(10);
    EXPECT_EQ(TakeAll(WaitPeekFlags), std::vector<UINT>{WM_PAINT});
    EXPECT_FALSE(IsIconic(window));
    EXPECT_EQ(ClientOf(window).right, 512);
    EXPECT_EQ(ClientOf(window).bottom, 512);
    EXPECT_EQ(GetActiveWindow(), window);
    Sleep(10);
    EXPECT_EQ(TakeAll(), std::vector<UINT>{WM_KEYDOWN});
    EXPECT_EQ(GetFocus(), window);
}

// Minimizing the active window hands the activation to another window of the program, as hiding
// does; minimizing one that is not active changes no activation. A minimized window takes none.
TEST_F(MinimizeTest, TheActivationGoesToAnotherWindowOfTheProgram)
{
    HWND first = OpenWindow();
    HWND second = CreateWindowExW(WS_EX_OVERLAPPEDWINDOW, L"Test Window Class", L"Second", WS_OVERLAPPEDWINDOW, 0, 0,
                                  300, 200, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(second, SW_SHOWNA);
    ShowWindow(second, SW_MINIMIZE);
    EXPECT_EQ(GetActiveWindow(), first);
    ShowWindow(first, SW_MINIMIZE);
    EXPECT_EQ(GetActiveWindow(), nullptr) << "a minimized window took the activation";
    ShowWindow(second, SW_RESTORE);
    EXPECT_EQ(GetActiveWindow(), second);
    ShowWindow(first, SW_SHOWNORMAL);
    ShowWindow(first, SW_MINIMIZE);
    EXPECT_EQ(GetActiveWindow(), second);
    EXPECT_EQ(GetFocus(), second);
}

// Which show commands put a minimized window back, and which leave it minimized.
TEST_F(MinimizeTest, ShowCommandsOnAMinimizedWindow)
{
    struct Row {
        int Command;
        bool Restores;
        bool Activates;
    };
    const Row rows[] = {
        {SW_SHOW, false, true},      {SW_SHOWNA, false, false},    {SW_RESTORE, true, true},
        {SW_SHOWNORMAL, true, true}, {SW_SHOWDEFAULT, true, true}, {SW_SHOWNOACTIVATE, true, false},
        {SW_MINIMIZE, false, false},
    };
    for (const Row& row : rows) {
        Start();
        HWND window = OpenWindow();
        ShowWindow(window, SW_MINIMIZE);
        EXPECT_EQ(ShowWindow(window, row.Command), TRUE) << "command " << row.Command;
        EXPECT_EQ(IsIconic(window) == FALSE, row.Restores) << "command " << row.Command;
        EXPECT_EQ(GetActiveWindow() == window, row.Activates) << "command " << row.Command;
        EXPECT_EQ(GetFocus() == window, row.Activates && row.Restores) << "command " << row.Command;
    }
}

LRESULT CALLBACK StaysIconic(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return message == WM_QUERYOPEN ? FALSE : DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(MinimizeTest, AWindowThatRefusesToOpenStaysMinimized)
{
    HWND window = MakeWindow(L"Iconic", StaysIconic);
    ShowWindow(window, SW_SHOWNORMAL);
    ShowWindow(window, SW_MINIMIZE);
    SendMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(IsIconic(window));
    EXPECT_EQ(ClientOf(window).right, 0);
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

// While its window is being minimized, waits in WM_WINDOWPOSCHANGED taking sent messages, as the
// program's resize of its swap chain does while the GPU is busy.
LRESULT CALLBACK WaitsWhileMinimizing(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_WINDOWPOSCHANGED && IsIconic(window)) {
        Sleep(20);
        MSG sent{};
        PeekMessageW(&sent, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The restore comes in the middle of the minimize's own messages; it is the user's later click, and
// a restore activates the window, so the window ends restored and active.
TEST_F(MinimizeTest, ARestoreWhileTheMinimizeIsHandledLeavesTheWindowActive)
{
    Start({{"PLAINPANE_SIM_SCRIPT", "10ms minimize; 20ms restore"}});
    HWND window = MakeWindow(L"Pumping", WaitsWhileMinimizing);
    ShowWindow(window, SW_SHOWNORMAL);
    const RECT shown = ClientOf(window);
    timeBeginPeriod(1);
    Sleep(15);
    TakeAll(WaitPeekFlags);
    EXPECT_FALSE(IsIconic(window));
    EXPECT_EQ(ClientOf(window).right, shown.right);
    EXPECT_EQ(ClientOf(window).bottom, shown.bottom);
    EXPECT_EQ(GetActiveWindow(), window);
    EXPECT_EQ(GetFocus(), window);
}

// The user cannot size or move a minimized window; a scripted resize or move while it is minimized
// is the rectangle it comes back with.
TEST_F(MinimizeTest, AResizeWhileMinimizedTakesEffectOnRestore)
{
    Start({{"PLAINPANE_SIM_SCRIPT", "10ms minimize; 20ms resize 300 200; 30ms move 40 50; 40ms restore"}});
    HWND window = OpenWindow();
    timeBeginPeriod(1);
    Sleep(35);
    TakeAll(WaitPeekFlags);
    EXPECT_TRUE(IsIconic(window));
    EXPECT_EQ(ClientOf(window).right, 0);
    Sleep(10);
    TakeAll(WaitPeekFlags);
    RECT outer{};
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, 40);
    EXPECT_EQ(outer.top, 50);
    EXPECT_EQ(ClientOf(window).right, 300);
    EXPECT_EQ(ClientOf(window).bottom, 200);
}

TEST_F(MinimizeTest, MinimizingAHiddenWindowIsOutsideTheSubset)
{
    HWND window = MakeWindow(L"Plain", DefWindowProcW);
    EXPECT_EXIT(ShowWindow(window, SW_MINIMIZE), testing::ExitedWithCode(69), "ShowWindow: minimizing a hidden window");
}

} // namespace
} // namespace Win32::Testing
