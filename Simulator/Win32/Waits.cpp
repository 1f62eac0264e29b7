// Waiting for kernel objects, for time, and for messages.
#include "Simulator/Win32/System.h"

#include "Simulator/Machine/Fatal.h"

#include <windows.h>

#include <array>
#include <string>

namespace {

constexpr DWORD MaximumWaitObjects = 64;
constexpr DWORD SupportedWakeMask = QS_ALLINPUT;

// The wait on the timeline, from now: named by its call, ended with its timeout and why it woke.
Sim::Timeline::OpenId BeginWait(Win32::System& system, const char* call)
{
    Sim::Timeline* timeline = system.Machine.Recording();
    return timeline ? timeline->Begin(Sim::Timeline::Program, call, system.Machine.Now()) : 0;
}

void EndWait(Win32::System& system, Sim::Timeline::OpenId wait, DWORD milliseconds, const std::string& woke)
{
    if (Sim::Timeline* timeline = system.Machine.Recording())
        timeline->End(wait, system.Machine.Now(),
                      "\"timeout_ms\":" +
                          (milliseconds == INFINITE ? std::string("\"infinite\"") : std::to_string(milliseconds)) +
                          ",\"woke\":\"" + woke + "\"");
}

} // namespace

DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    Win32::System& system = Win32::Enter("WaitForSingleObject");
    Win32::KernelObject* object = system.Handles.Find(handle);
    if (!object) {
        Win32::RefuseHandle("WaitForSingleObject", handle, "handle");
        return WAIT_FAILED;
    }
    Sim::Timeline::OpenId wait = BeginWait(system, "WaitForSingleObject");
    bool signaled = system.Machine.RunUntil(system.Machine.TimeoutDeadline(milliseconds),
                                            [object] { return object->IsSignaled(); });
    EndWait(system, wait, milliseconds, signaled ? "signalled" : "timeout");
    if (!signaled)
        return WAIT_TIMEOUT;
    object->Acquire();
    return WAIT_OBJECT_0;
}

void WINAPI Sleep(DWORD milliseconds)
{
    Win32::System& system = Win32::Enter("Sleep");
    if (milliseconds == INFINITE)
        Sim::Unsupported("Sleep", "an infinite sleep");
    Sim::Timeline::OpenId wait = BeginWait(system, "Sleep");
    system.Machine.RunUntil(system.Machine.TimeoutDeadline(milliseconds), [] { return false; });
    EndWait(system, wait, milliseconds, "timeout");
}

// Wakes for an object that is signalled (the lowest index first) or for a message of the wake
// mask that arrived since the thread last looked at its queue; a message already seen does not
// wake it again.
DWORD WINAPI MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                       DWORD wakeMask)
{
    Win32::System& system = Win32::Enter("MsgWaitForMultipleObjects");
    if (waitAll)
        Sim::Unsupported("MsgWaitForMultipleObjects", "waiting for all objects");
    if (count >= MaximumWaitObjects) {
        // The platform's answer to too many handles, with the message its verifier would give.
        Sim::InvalidUse(Sim::Rule::ArgumentOutOfRange, "MsgWaitForMultipleObjects: " + std::to_string(count) +
                                                           " objects (at most " +
                                                           std::to_string(MaximumWaitObjects - 1) + ")");
        Win32::SetThreadError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    if (wakeMask & ~SupportedWakeMask)
        Sim::Unsupported("MsgWaitForMultipleObjects", "wake mask " + std::to_string(wakeMask));
    std::array<Win32::KernelObject*, MaximumWaitObjects> objects;
    for (DWORD i = 0; i < count; ++i) {
        objects[i] = system.Handles.Find(handles[i]);
        if (!objects[i]) {
            Win32::RefuseHandle("MsgWaitForMultipleObjects", handles[i], "handle");
            return WAIT_FAILED;
        }
    }
    Win32::MessageQueue& queue = system.Threads.Current().Queue;
    DWORD result = WAIT_TIMEOUT;
    auto ready = [&] {
        for (DWORD i = 0; i < count; ++i)
            if (objects[i]->IsSignaled()) {
                objects[i]->Acquire();
                result = WAIT_OBJECT_0 + i;
                return true;
            }
        if (queue.NewKinds() & wakeMask) {
            result = WAIT_OBJECT_0 + count;
            return true;
        }
        return false;
    };
    Sim::Timeline::OpenId wait = BeginWait(system, "MsgWaitForMultipleObjects");
    system.Machine.RunUntil(system.Machine.TimeoutDeadline(milliseconds), ready);
    EndWait(system, wait, milliseconds,
            result == WAIT_TIMEOUT            ? "timeout"
            : result == WAIT_OBJECT_0 + count ? "message"
                                              : "object " + std::to_string(result - WAIT_OBJECT_0));
    return result;
}
