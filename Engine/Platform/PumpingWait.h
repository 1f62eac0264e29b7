// The waits the program uses instead of plain waits and sleeps. On the main thread they keep
// dispatching sent, paint and posted messages while they wait, and a WM_QUIT they meet records its
// exit code and destroys the active window, or the program's own window when none is active. On
// any other thread they are plain waits.
//
// Keyboard, mouse, timer and hot-key messages neither wake them nor are taken by them: those stay
// queued for the main loop.
#pragma once

#include <windows.h>

#include <cstdint>

// A millisecond count that asks for a wait without limit.
inline constexpr uint32_t NoTimeLimit = 0x7FFFFFFF;

// The kinds of message that end a wait early so that they can be dispatched.
inline constexpr DWORD PumpingWakeMask = QS_POSTMESSAGE | QS_PAINT | QS_SENDMESSAGE;

// The program's own main window (the application's Window, null once it is destroyed), which a
// WM_QUIT met in a wait destroys when the thread has no active window; null until set.
extern HWND* ProgramWindow;

// True when the handle became signalled within the time; false on time-out and on any failure.
// A remaining time that dispatching leaves is recomputed from the start of the wait, so messages do
// not lengthen it; once it is used up the last step is a poll of the handle.
bool PumpingWait(HANDLE handle, uint32_t milliseconds);

// Sleeps at least 1 ms (counts below 1 are raised to 1). Ends early only when a wait fails.
void PumpingSleep(int32_t milliseconds);

// Takes and handles every waiting message of the kinds the waits dispatch.
void PumpMessages();
