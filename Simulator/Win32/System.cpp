#include "Simulator/Win32/System.h"

#include "Simulator/Machine/Fatal.h"
#include "Simulator/Machine/Quoting.h"
#include "Simulator/Win32/SystemInput.h"

namespace Win32 {

namespace {

System* Active = nullptr;

} // namespace

System::System(Sim::Machine& machine)
    : Machine(machine), Windows(machine.Config().DpiScale), MainThreadId(Threads.Current().Id)
{
    if (Active)
        Sim::SimulatorFault("a second Win32 system was built while one is running");
    Active = this;
    machine.Failures().Declare({"CreateEventExW", "SetEvent", "CreateWaitableTimerExW", "VirtualAlloc",
                                "timeGetDevCaps", "timeBeginPeriod", "RegisterClassExW", "CreateWindowExW",
                                "GetWindowRect", "GetClientRect", "MoveWindow", "SetWindowLongPtrW"});
    HandleSystemInput(*this);
}

System::~System()
{
    Active = nullptr;
}

System& System::Current()
{
    if (!Active)
        Sim::Fatal(Sim::ExitCode::OutsideSubset, "a Win32 call was made with no Win32 system running");
    return *Active;
}

System& Enter(const char* call)
{
    Sim::Machine::Current().Enter(call);
    return System::Current();
}

void SetThreadError(DWORD error)
{
    System::Current().Threads.Current().LastError = error;
}

void RefuseHandle(const char* call, HANDLE handle, const char* kind)
{
    Sim::InvalidUse(Sim::Rule::InvalidHandle, std::string(call) + ": " + Sim::Hex(reinterpret_cast<uintptr_t>(handle)) +
                                                  " is not an open " + kind);
    SetThreadError(ERROR_INVALID_HANDLE);
}

HINSTANCE ProcessInstance()
{
    return reinterpret_cast<HINSTANCE>(uintptr_t{0x140000000});
}

} // namespace Win32
