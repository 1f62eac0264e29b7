// What reaches the program from outside: the close box, a resize and activation are sent, and
// delivered only when the thread takes sent messages; WM_QUIT and keys are queued.
#include "Tests/Win32/Win32Fixture.h"

#include <timeapi.h>

namespace Win32::Testing {
namespace {

using ExternalMessagesTest = Win32Test;

TEST_F(ExternalMessagesTest, TheCloseBoxIsDeliveredInsideAPeekThatTakesSentMessages)
{
    Start({{"PLAINPANE_SIM_SCRIPT", "10ms close"}});
    HWND window = OpenWindow();
    EXPECT_EQ(WaitForMessages(100, QS_POSTMESSAGE | QS_PAINT), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(Received().empty()) << "a wait delivers nothing";
    EXPECT_EQ(TakeAll(PM_REMOVE | PM_QS_POSTMESSAGE | PM_QS_PAINT), std::vector<UINT>{});
    EXPECT_TRUE(IsWindow(window)) << "a peek without PM_QS_SENDMESSAGE delivers no sent message";
    EXPECT_EQ(WaitForMessages(100, WaitWakeMask), WAIT_OBJECT_0);
    EXPECT_EQ(TakeAll(WaitPeekFlags), std::vector<UINT>{}) << "sent messages are not returned";
    ASSERT_FALSE(Received().empty());
    EXPECT_EQ(Received().front(), static_cast<UINT>(WM_CLOSE));
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(ExternalMessagesTest, AResizeByTheUserArrivesAsWindowPositionMessages)
{
    Start({{"PLAINPANE_SIM_SCRIPT", "10ms resize 800 600"}});
    HWND window = OpenWindow();
    EXPECT_EQ(WaitForMessages(100, WaitWakeMask), WAIT_OBJECT_0);
    TakeAll(WaitPeekFlags);
    EXPECT_EQ(Received(), (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_GETMINMAXINFO, WM_NCCALCSIZE, WM_NCPAINT,
                                             WM_ERASEBKGND, WM_WINDOWPOSCHANGED, WM_SIZE, WM_PAINT}));
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
}

TEST_F(ExternalMessagesTest, ActivationChangesWhenTheThreadTakesItsSentMessages)
{
    Start({{"PLAINPANE_SIM_SCRIPT", "10ms deactivate; 20ms activate"}});
    HWND window = OpenWindow();
    timeBeginPeriod(1);
    Sleep(16);
    EXPECT_EQ(GetActiveWindow(), window) << "nothing is delivered before the thread looks";
    TakeAll(WaitPeekFlags);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(Received(), (std::vector<UINT>{WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP, WM_KILLFOCUS}));
    Received().clear();
    Sleep(16);
    TakeAll(WaitPeekFlags);
    EXPECT_EQ(GetActiveWindow(), window);
    EXPECT_EQ(Received(), (std::vector<UINT>{WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS}));
}

TEST_F(ExternalMessagesTest, AQuitFromOutsideIsQueuedWithItsCode)
{
    Start({{"PLAINPANE_SIM_SCRIPT", "10ms post-quit -4"}});
    EXPECT_EQ(WaitForMessages(INFINITE, QS_POSTMESSAGE), WAIT_OBJECT_0);
    EXPECT_EQ(Machine().SinceStart(), 10 * Sim::TicksPerMillisecond);
    MSG message{};
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, WaitPeekFlags));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(static_cast<int>(message.wParam), -4);
}

TEST_F(ExternalMessagesTest, KeysGoToTheFocusWindowAsQueuedInput)
{
    Start({{"PLAINPANE_SIM_SCRIPT", "10ms key Escape down; 11ms key Escape up"}});
    HWND window = OpenWindow();
    EXPECT_EQ(WaitForMessages(30, WaitWakeMask), static_cast<DWORD>(WAIT_TIMEOUT));
    MSG message{};
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.hwnd, window);
    EXPECT_EQ(message.message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(message.wParam, static_cast<WPARAM>(VK_ESCAPE));
    EXPECT_EQ(message.lParam, 0x00010001);
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_KEYUP));
    EXPECT_EQ(static_cast<DWORD>(message.lParam), 0xC0010001u);
}

} // namespace
} // namespace Win32::Testing
