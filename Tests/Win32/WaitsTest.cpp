// MsgWaitForMultipleObjects and PeekMessageW: waits wake only for new messages of their mask, and
// the PM_QS_* filters take only their kinds.
#include "Tests/Support/ProvokedRules.h"
#include "Tests/Win32/Win32Fixture.h"

#include "Simulator/Win32/System.h"

#include <vector>

namespace Win32::Testing {
namespace {

using WaitsTest = Win32Test;

TEST_F(WaitsTest, AMessageThatStaysQueuedDoesNotWakeTheNextWaitOnceSeen)
{
    PostMessageW(nullptr, WM_USER, 0, 0);
    EXPECT_EQ(WaitForMessages(10, QS_PAINT), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(WaitForMessages(10, QS_POSTMESSAGE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForMessages(10, QS_POSTMESSAGE), WAIT_OBJECT_0) << "a wait alone must not clear the new bits";
    MSG message{};
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(WaitForMessages(10, QS_POSTMESSAGE), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(HIWORD(GetQueueStatus(QS_POSTMESSAGE)), QS_POSTMESSAGE) << "the message is still queued";
    PostMessageW(nullptr, WM_USER + 1, 0, 0);
    EXPECT_EQ(WaitForMessages(10, QS_POSTMESSAGE), WAIT_OBJECT_0);
}

TEST_F(WaitsTest, GetQueueStatusReportsAndClearsTheNewBits)
{
    PostMessageW(nullptr, WM_USER, 0, 0);
    EXPECT_EQ(GetQueueStatus(QS_ALLINPUT), static_cast<DWORD>(MAKELONG(QS_POSTMESSAGE, QS_POSTMESSAGE)));
    EXPECT_EQ(GetQueueStatus(QS_ALLINPUT), static_cast<DWORD>(MAKELONG(0, QS_POSTMESSAGE)));
    EXPECT_EQ(WaitForMessages(10, QS_POSTMESSAGE), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST_F(WaitsTest, APendingQuitKeepsWakingWaitsForPostedMessagesUntilAPeek)
{
    PostQuitMessage(3);
    EXPECT_EQ(WaitForMessages(10, WaitWakeMask), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForMessages(10, WaitWakeMask), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForMessages(10, QS_PAINT | QS_SENDMESSAGE), static_cast<DWORD>(WAIT_TIMEOUT));
    MSG message{};
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, WaitPeekFlags));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(message.wParam, 3u);
    EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, WaitPeekFlags));
    EXPECT_EQ(WaitForMessages(10, WaitWakeMask), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST_F(WaitsTest, ASignalledObjectComesFirstAndAnAutoResetOneIsTakenByTheWait)
{
    HANDLE automatic = CreateEventExW(nullptr, nullptr, CREATE_EVENT_INITIAL_SET, SYNCHRONIZE);
    HANDLE manual = CreateEventExW(nullptr, nullptr, CREATE_EVENT_MANUAL_RESET | CREATE_EVENT_INITIAL_SET, SYNCHRONIZE);
    PostMessageW(nullptr, WM_USER, 0, 0);
    HANDLE both[] = {automatic, manual};
    EXPECT_EQ(MsgWaitForMultipleObjects(2, both, FALSE, 10, QS_ALLINPUT), WAIT_OBJECT_0);
    EXPECT_EQ(MsgWaitForMultipleObjects(2, both, FALSE, 10, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0) << "a manual-reset event stays set";
    EXPECT_EQ(WaitForSingleObject(automatic, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    ResetEvent(manual);
    EXPECT_EQ(MsgWaitForMultipleObjects(2, both, FALSE, 10, QS_ALLINPUT), WAIT_OBJECT_0 + 2);
    CloseHandle(manual);
    EXPECT_EQ(MsgWaitForMultipleObjects(2, both, FALSE, 10, QS_ALLINPUT), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

constexpr char TooManyObjectsLine[] =
    "simulator: validation: argument-out-of-range: MsgWaitForMultipleObjects: 64 objects (at most 63)\n";
[[maybe_unused]] const bool TooManyObjectsEntered = TestSupport::EnterProvoked(TooManyObjectsLine);

// More handles than a wait takes fail the wait, as on the platform, and the machine says so.
TEST_F(WaitsTest, AWaitForSixtyFourObjectsFailsWithInvalidParameter)
{
    HANDLE event = CreateEventExW(nullptr, nullptr, CREATE_EVENT_INITIAL_SET, SYNCHRONIZE);
    std::vector<HANDLE> handles(64, event);
    testing::internal::CaptureStderr();
    EXPECT_EQ(MsgWaitForMultipleObjects(64, handles.data(), FALSE, 10, QS_ALLINPUT), WAIT_FAILED);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), TooManyObjectsLine);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(MsgWaitForMultipleObjects(63, handles.data(), FALSE, 10, QS_ALLINPUT), WAIT_OBJECT_0);
}

// Input, timer and hot-key messages: none wakes the program's waits or is taken by their filter,
// and each stays queued for a plain peek or for the filter of its own kind.
struct OtherKind {
    UINT Message;
    UINT Kind;
    UINT OwnFilter;
};

void PrintTo(const OtherKind& kind, std::ostream* out)
{
    *out << "message " << kind.Message << " of kind " << kind.Kind << ", own filter " << kind.OwnFilter;
}

class FilteredPeekTest : public Win32Test, public testing::WithParamInterface<OtherKind> {};

TEST_P(FilteredPeekTest, NeitherWakesNorIsTakenByTheWaitsFilter)
{
    HWND window = OpenWindow();
    MSG queued{};
    queued.hwnd = window;
    queued.message = GetParam().Message;
    ASSERT_TRUE(System().Threads.Current().Queue.Post(queued, GetParam().Kind));
    EXPECT_EQ(WaitForMessages(10, WaitWakeMask), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(TakeAll(WaitPeekFlags), std::vector<UINT>{});
    EXPECT_EQ(WaitForMessages(0, GetParam().Kind), WAIT_OBJECT_0) << "the filtered peek cleared another kind's new bit";
    EXPECT_EQ(TakeAll(PM_REMOVE | PM_QS_PAINT), std::vector<UINT>{});
    EXPECT_EQ(TakeAll(PM_REMOVE | GetParam().OwnFilter), std::vector<UINT>{GetParam().Message});
    EXPECT_EQ(Received(), std::vector<UINT>{GetParam().Message});
}

TEST_P(FilteredPeekTest, StaysQueuedForAPlainPeek)
{
    OpenWindow();
    MSG queued{};
    queued.message = GetParam().Message;
    System().Threads.Current().Queue.Post(queued, GetParam().Kind);
    PostMessageW(nullptr, WM_USER, 0, 0);
    EXPECT_EQ(TakeAll(WaitPeekFlags), std::vector<UINT>{WM_USER});
    EXPECT_EQ(TakeAll(), std::vector<UINT>{GetParam().Message});
}

INSTANTIATE_TEST_SUITE_P(Kinds, FilteredPeekTest,
                         testing::Values(OtherKind{WM_KEYDOWN, QS_KEY, PM_QS_INPUT},
                                         OtherKind{WM_MOUSEMOVE, QS_MOUSEMOVE, PM_QS_INPUT},
                                         OtherKind{0x0201 /* WM_LBUTTONDOWN */, QS_MOUSEBUTTON, PM_QS_INPUT},
                                         OtherKind{0x0113 /* WM_TIMER */, QS_TIMER, PM_QS_POSTMESSAGE},
                                         OtherKind{0x0312 /* WM_HOTKEY */, QS_HOTKEY, PM_QS_POSTMESSAGE}),
                         [](const testing::TestParamInfo<OtherKind>& info) {
                             return "Kind" + std::to_string(info.param.Kind);
                         });

TEST_F(WaitsTest, PaintComesAfterPostedMessagesAndStaysUntilValidated)
{
    HWND window = OpenWindow();
    SetWindowPos(window, nullptr, 0, 0, 700, 700, SWP_NOMOVE | SWP_NOZORDER);
    PostMessageW(window, WM_USER, 0, 0);
    MSG message{};
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, WaitPeekFlags));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_USER));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, WaitPeekFlags));
        EXPECT_EQ(message.message, static_cast<UINT>(WM_PAINT)) << "WM_PAINT is not removed by a peek";
    }
    EXPECT_EQ(WaitForMessages(10, WaitWakeMask), static_cast<DWORD>(WAIT_TIMEOUT)) << "an old paint woke the wait";
    ValidateRect(window, nullptr);
    EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, WaitPeekFlags));
}

} // namespace
} // namespace Win32::Testing
