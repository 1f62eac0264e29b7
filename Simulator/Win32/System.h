// The Win32 side of the machine: kernel objects, threads and their queues, windows, keyboard,
// memory and the timer's resolution. One per machine, built on it.
#pragma once

#include "Simulator/Machine/Machine.h"
#include "Simulator/Win32/Desktop.h"
#include "Simulator/Win32/HandleTable.h"
#include "Simulator/Win32/Keyboard.h"
#include "Simulator/Win32/Threads.h"
#include "Simulator/Win32/VirtualMemory.h"

#include <set>

namespace Win32 {

class System {
public:
    explicit System(Sim::Machine& machine);
    ~System();
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    static System& Current();

    Sim::Machine& Machine;
    HandleTable Handles;
    ThreadTable Threads;
    Desktop Windows;
    Keyboard Keys;
    VirtualMemory Memory;
    std::multiset<UINT> TimerRequests; // the periods asked for with timeBeginPeriod, in ms
    DWORD MainThreadId;
};

// Every Win32 call begins here: the machine's rules for a platform call, then the system.
System& Enter(const char* call);

// The calling thread's last-error value.
void SetThreadError(DWORD error);

// A handle that names no open object of the kind `call` takes ("event", "handle"), answered as the
// platform answers it: the invalid-handle message and ERROR_INVALID_HANDLE as the last error.
void RefuseHandle(const char* call, HANDLE handle, const char* kind);

// The open object of type T that `handle` names; null, the handle refused as above, when none is.
template <class T>
T* FindOrRefuse(System& system, const char* call, HANDLE handle, const char* kind)
{
    T* found = system.Handles.FindAs<T>(handle);
    if (!found)
        RefuseHandle(call, handle, kind);
    return found;
}

// The module instance handle the process was started with.
HINSTANCE ProcessInstance();

} // namespace Win32
