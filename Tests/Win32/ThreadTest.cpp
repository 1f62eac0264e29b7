// A thread other than the machine's main thread has its own queue, empty, and its waits and peeks
// never take the main thread's messages. The main thread only joins it, so nothing runs at once.
#include "Tests/Win32/Win32Fixture.h"

#include <thread>

namespace Win32::Testing {
namespace {

using ThreadTest = Win32Test;

TEST_F(ThreadTest, AnotherThreadHasItsOwnEmptyQueueAndWaitsWithoutTakingMessages)
{
    Start({{"PLAINPANE_SIM_SCRIPT", "1ms close"}});
    HWND window = OpenWindow();
    PostMessageW(window, WM_USER, 0, 0);
    DWORD mainId = GetCurrentThreadId();
    DWORD otherId = 0;
    BOOL peeked = TRUE;
    DWORD status = 1;
    DWORD waited = 0;
    std::thread other([&] {
        otherId = GetCurrentThreadId();
        waited = MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG message{};
        peeked = PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
        status = GetQueueStatus(QS_ALLINPUT);
    });
    other.join();
    EXPECT_NE(otherId, mainId);
    EXPECT_EQ(waited, static_cast<DWORD>(WAIT_TIMEOUT)) << "the main thread's messages woke another thread";
    EXPECT_FALSE(peeked);
    EXPECT_EQ(status, 0u);
    EXPECT_TRUE(Received().empty()) << "another thread delivered the main thread's messages";
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(GetCurrentThreadId(), mainId);
    TakeAll();
    EXPECT_EQ(Received(), (std::vector<UINT>{WM_CLOSE, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_NCACTIVATE,
                                             WM_ACTIVATE, WM_ACTIVATEAPP, WM_KILLFOCUS, WM_DESTROY, WM_NCDESTROY}))
        << "the main thread's queue lost what it held";
}

} // namespace
} // namespace Win32::Testing
