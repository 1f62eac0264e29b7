// The program's view of the keyboard: the asynchronous key state, and input that it synthesizes,
// which arrives like the keyboard's own: as key messages in the focus window's queue.
#include "Simulator/Machine/Fatal.h"
#include "Simulator/Win32/System.h"
#include "Simulator/Win32/SystemInput.h"

#include <windows.h>

namespace {

// A key by its virtual-key code, going down or up, stamped by the system: the message's scan code
// and extended-key bit come from the simulated keyboard.
void CheckSupported(const INPUT& input)
{
    if (input.type != INPUT_KEYBOARD)
        Sim::Unsupported("SendInput", "input of type " + std::to_string(input.type));
    if (input.ki.dwFlags & ~DWORD(KEYEVENTF_KEYUP))
        Sim::Unsupported("SendInput", "keyboard flags " + std::to_string(input.ki.dwFlags));
    if (input.ki.wVk == 0 || input.ki.wVk >= 0xFF)
        Sim::Unsupported("SendInput", "virtual key " + std::to_string(input.ki.wVk));
    if (input.ki.wScan || input.ki.time || input.ki.dwExtraInfo)
        Sim::Unsupported("SendInput", "a scan code, a time stamp or extra information of a keyboard event");
}

} // namespace

SHORT WINAPI GetAsyncKeyState(int virtualKey)
{
    Win32::System& system = Win32::Enter("GetAsyncKeyState");
    SHORT state = system.Keys.Query(virtualKey, system.Machine.Now());
    if (Sim::Timeline* timeline = system.Machine.Recording())
        timeline->Instant(Sim::Timeline::Program, "GetAsyncKeyState", system.Machine.Now(),
                          "\"key\":" + std::to_string(virtualKey) + ",\"down\":" + (state < 0 ? "true" : "false"));
    return state;
}

UINT WINAPI SendInput(UINT count, LPINPUT inputs, int sizeOfInput)
{
    Win32::System& system = Win32::Enter("SendInput");
    if (sizeOfInput != static_cast<int>(sizeof(INPUT)) || !inputs) {
        Win32::SetThreadError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    for (UINT i = 0; i < count; ++i)
        CheckSupported(inputs[i]);
    for (UINT i = 0; i < count; ++i)
        Win32::DeliverKey(system, inputs[i].ki.wVk, !(inputs[i].ki.dwFlags & KEYEVENTF_KEYUP));
    return count;
}
