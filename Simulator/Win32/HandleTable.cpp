#include "Simulator/Win32/HandleTable.h"

#include "Simulator/Machine/Fatal.h"

#include <string>

namespace Win32 {

HANDLE HandleTable::Add(std::shared_ptr<KernelObject> object)
{
    if (Objects.size() >= Capacity)
        Sim::Fatal(Sim::ExitCode::OutsideSubset,
                   "the program holds more than " + std::to_string(Capacity) + " open handles");
    uintptr_t value = NextValue;
    NextValue += 4;
    Objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

KernelObject* HandleTable::Find(HANDLE handle) const
{
    auto found = Objects.find(reinterpret_cast<uintptr_t>(handle));
    return found == Objects.end() ? nullptr : found->second.get();
}

bool HandleTable::Close(HANDLE handle)
{
    return Objects.erase(reinterpret_cast<uintptr_t>(handle)) == 1;
}

} // namespace Win32
