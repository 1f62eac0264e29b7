// Slim reader/writer locks, exclusive mode. There is one thread, so a lock that is already held
// when it is taken again would never be released: that is a deadlock, and stops the run.
#include "Simulator/Win32/System.h"

#include "Simulator/Machine/Fatal.h"

#include <windows.h>

namespace {

void* const Held = reinterpret_cast<void*>(uintptr_t{1});

} // namespace

void WINAPI InitializeSRWLock(PSRWLOCK lock)
{
    Win32::Enter("InitializeSRWLock");
    lock->Ptr = nullptr;
}

void WINAPI AcquireSRWLockExclusive(PSRWLOCK lock)
{
    Win32::Enter("AcquireSRWLockExclusive");
    if (lock->Ptr == Held)
        Sim::Fatal(Sim::ExitCode::Hung, "the program hung: AcquireSRWLockExclusive takes a lock that it already holds");
    if (lock->Ptr)
        Sim::Unsupported("AcquireSRWLockExclusive", "a lock in a state other than free or held");
    lock->Ptr = Held;
}

void WINAPI ReleaseSRWLockExclusive(PSRWLOCK lock)
{
    Win32::Enter("ReleaseSRWLockExclusive");
    if (lock->Ptr != Held)
        Sim::Violation(Sim::Rule::SrwLockNotHeld, "ReleaseSRWLockExclusive releases a lock that is not held");
    lock->Ptr = nullptr;
}
