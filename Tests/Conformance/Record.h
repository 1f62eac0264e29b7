// The conformance program's window procedure and what it records: every message that reaches a
// window of the program, and every message that the program takes from its queue, each with the
// parameters that matter, in the order they happen.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace Conformance {

// The windows of a case, by the part they play; messages name windows by role, since handles
// differ from run to run and between implementations.
enum class Role { None, W1, W2, Other };

struct Recorded {
    Role Window = Role::None;
    UINT Message = 0;
    bool Nested = false; // arrived inside DefWindowProcW of another message
    bool Peeked = false; // taken from the queue by PeekMessageW, not delivered to a procedure
    std::string Details; // "name=value" words: the parameters that matter for this message
};

// The window procedure of the class the cases register; it records, then hands every message to
// DefWindowProcW.
LRESULT CALLBACK RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The creation parameter that the cases pass to CreateWindowExW, so that WM_NCCREATE and WM_CREATE
// can be checked for carrying it.
extern int CreationMarker;

// The window that the next CreateWindowExW makes takes this role from its first message on.
void ExpectWindow(Role role);
HWND WindowOf(Role role);
void ForgetWindows();

void StartRecording();
void StopRecording();
// Takes the messages recorded since the log was last taken.
std::vector<Recorded> TakeLog();
// Records a message that the program took from its queue.
void RecordPeeked(const MSG& message);

std::string MessageName(UINT message);
std::string RoleName(Role role);
std::string Describe(const Recorded& entry);

} // namespace Conformance
