// Events and the closing of handles.
#include "Simulator/Machine/Fatal.h"
#include "Simulator/Win32/System.h"

#include <windows.h>

#include <memory>

HANDLE WINAPI CreateEventExW(LPSECURITY_ATTRIBUTES attributes, LPCWSTR name, DWORD flags, DWORD desiredAccess)
{
    Win32::System& system = Win32::Enter("CreateEventExW");
    if (attributes)
        Sim::Unsupported("CreateEventExW", "security attributes");
    if (name)
        Sim::Unsupported("CreateEventExW", "a named event");
    if (flags & ~DWORD(CREATE_EVENT_MANUAL_RESET | CREATE_EVENT_INITIAL_SET))
        Sim::Unsupported("CreateEventExW", "flags " + std::to_string(flags));
    if (desiredAccess & ~DWORD(EVENT_ALL_ACCESS))
        Sim::Unsupported("CreateEventExW", "access rights " + std::to_string(desiredAccess));
    if (system.Machine.Fails("CreateEventExW")) {
        Win32::SetThreadError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return system.Handles.Add(std::make_shared<Win32::Event>((flags & CREATE_EVENT_MANUAL_RESET) != 0,
                                                             (flags & CREATE_EVENT_INITIAL_SET) != 0));
}

BOOL WINAPI SetEvent(HANDLE event)
{
    Win32::System& system = Win32::Enter("SetEvent");
    Win32::Event* found = Win32::FindOrRefuse<Win32::Event>(system, "SetEvent", event, "event");
    if (!found)
        return FALSE;
    if (system.Machine.Fails("SetEvent")) {
        Win32::SetThreadError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    found->Set();
    return TRUE;
}

BOOL WINAPI ResetEvent(HANDLE event)
{
    Win32::System& system = Win32::Enter("ResetEvent");
    Win32::Event* found = Win32::FindOrRefuse<Win32::Event>(system, "ResetEvent", event, "event");
    if (!found)
        return FALSE;
    found->Reset();
    return TRUE;
}

BOOL WINAPI CloseHandle(HANDLE object)
{
    Win32::System& system = Win32::Enter("CloseHandle");
    if (!system.Handles.Close(object)) {
        Win32::RefuseHandle("CloseHandle", object, "handle");
        return FALSE;
    }
    return TRUE;
}
