// The queue as the program's waits see it: which messages wake a wait, which ones the filtered
// peek takes, and WM_QUIT among them.
#include "Tests/Conformance/Cases.h"

namespace Conformance {

namespace {

constexpr Role W1 = Role::W1;
constexpr Role NoWindow = Role::None;

DWORD WaitForMessages(DWORD milliseconds, DWORD wakeMask)
{
    return MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds, wakeMask);
}

// A message that has been seen stays queued but no longer wakes a wait; a pending WM_QUIT wakes
// every wait for posted messages until it is taken, and comes after the posted messages, even
// those posted after it.
void QuitInFilteredPeek(Checker& checker)
{
    OpenLikeProgram(W1);
    StartRecording();
    PostMessageW(WindowOf(W1), WM_USER + 1, 1, 2);
    checker.Check(GetQueueStatus(QS_POSTMESSAGE) == 0x00080008, "GetQueueStatus after a post is not 0x00080008");
    checker.Check(WaitForMessages(0, WaitWakeMask) == WAIT_TIMEOUT, "a message already seen woke the wait");
    PostQuitMessage(5);
    checker.Check(WaitForMessages(50, WaitWakeMask) == WAIT_OBJECT_0, "WM_QUIT did not wake the wait");
    checker.Check(WaitForMessages(50, WaitWakeMask) == WAIT_OBJECT_0, "WM_QUIT did not wake the second wait");
    checker.Check(WaitForMessages(50, QS_PAINT | QS_SENDMESSAGE) == WAIT_TIMEOUT,
                  "WM_QUIT woke a wait without QS_POSTMESSAGE");
    PostMessageW(nullptr, WM_USER + 2, 3, 4);
    checker.Check(PumpFiltered() == 1, "the filtered pump did not take WM_QUIT once");
    checker.Sequence("the filtered pump", {
                                              {W1, WM_USER + 1, Peeked, "wParam=1 lParam=2"},
                                              {W1, WM_USER + 1, Direct, "wParam=1 lParam=2"},
                                              {NoWindow, WM_USER + 2, Peeked, "wParam=3 lParam=4"},
                                              {NoWindow, WM_QUIT, Peeked, "code=5"},
                                          });
    checker.Check(WaitForMessages(0, WaitWakeMask) == WAIT_TIMEOUT, "the taken WM_QUIT still wakes the wait");
    CloseCase();
}

// Keyboard input goes to the focus window's queue, where it neither wakes a wait for posted, paint
// and sent messages nor is taken by the filtered peek; a plain peek takes it.
void KeyboardInput(Checker& checker)
{
    OpenLikeProgram(W1);
    StartRecording();
    checker.Check(TypeRightArrow(true) == 2, "SendInput did not take both inputs");
    checker.Check(WaitForMessages(30, WaitWakeMask) == WAIT_TIMEOUT, "keyboard input woke the wait");
    PumpFiltered();
    checker.Sequence("the filtered pump", {});
    checker.Check((HIWORD(GetQueueStatus(QS_KEY)) & QS_KEY) != 0, "the keyboard messages are not queued");
    PumpAll();
    checker.Sequence("the plain pump", RightArrowPumped());
    CloseCase();
}

// Waits wake only for messages that arrived since the thread last looked: GetQueueStatus and the
// peeks clear the "new" bits, a peek even for a WM_QUIT that stays pending. A filtered peek
// leaves the new bit of the keyboard input it does not take.
void NewMessages(Checker& checker)
{
    OpenLikeProgram(W1);
    PostMessageW(WindowOf(W1), WM_USER + 1, 1, 2);
    PostQuitMessage(5);
    MSG message{};
    checker.Check(PeekMessageW(&message, nullptr, 0, 0, WaitPeekFlags) && message.message == WM_USER + 1,
                  "the filtered peek did not take the posted message first");
    checker.Check(WaitForMessages(30, WaitWakeMask) == WAIT_TIMEOUT, "WM_QUIT woke a wait after a peek");
    checker.Check(GetQueueStatus(QS_ALLINPUT) == MAKELONG(0, QS_POSTMESSAGE), "GetQueueStatus does not show the quit");
    PumpFiltered();
    TypeRightArrow(false);
    PumpFiltered();
    checker.Check(WaitForMessages(0, QS_KEY) == WAIT_OBJECT_0, "the filtered peek cleared the keyboard's new bit");
    checker.Check(GetQueueStatus(QS_KEY) == MAKELONG(QS_KEY, QS_KEY), "GetQueueStatus lost the key");
    checker.Check(WaitForMessages(0, QS_KEY) == WAIT_TIMEOUT, "GetQueueStatus left the keyboard's new bit");
    CloseCase();
}

// A signalled object comes before messages: the result names the object.
void ObjectBeforeMessages(Checker& checker)
{
    OpenLikeProgram(W1);
    HANDLE event = CreateEventExW(nullptr, nullptr, CREATE_EVENT_MANUAL_RESET | CREATE_EVENT_INITIAL_SET,
                                  SYNCHRONIZE | EVENT_MODIFY_STATE);
    PostMessageW(WindowOf(W1), WM_USER + 1, 1, 2);
    checker.Check(MsgWaitForMultipleObjects(1, &event, FALSE, 30, WaitWakeMask) == WAIT_OBJECT_0,
                  "a posted message came before the signalled event");
    ResetEvent(event);
    checker.Check(MsgWaitForMultipleObjects(1, &event, FALSE, 30, WaitWakeMask) == WAIT_OBJECT_0 + 1,
                  "the posted message did not wake the wait once the event was reset");
    CloseHandle(event);
    CloseCase();
}

// Two PostQuitMessage calls leave one WM_QUIT, with the later code.
void QuitTwice(Checker& checker)
{
    StartRecording();
    PostQuitMessage(1);
    PostQuitMessage(2);
    checker.Check(PumpFiltered() == 1, "two PostQuitMessage calls did not give one WM_QUIT");
    checker.Sequence("the filtered pump", {
                                              {NoWindow, WM_QUIT, Peeked, "code=2"},
                                          });
    CloseCase();
}

} // namespace

const std::vector<Case>& QueueCases()
{
    static const std::vector<Case> cases = {
        {"quit-in-filtered-peek", QuitInFilteredPeek},
        {"keyboard-input", KeyboardInput},
        {"new-messages", NewMessages},
        {"object-before-messages", ObjectBeforeMessages},
        {"quit-twice", QuitTwice},
    };
    return cases;
}

} // namespace Conformance
