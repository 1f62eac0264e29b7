#include "Simulator/Win32/VirtualMemory.h"

#include "Simulator/Machine/Fatal.h"
#include "Simulator/Win32/System.h"

#include <windows.h>

#include <cstdint>
#include <cstdlib>

namespace Win32 {

VirtualMemory::~VirtualMemory()
{
    for (auto& [base, block] : Blocks)
        std::free(block.Allocation);
}

void* VirtualMemory::Commit(size_t bytes)
{
    size_t rounded = (bytes + Granularity - 1) / Granularity * Granularity;
    if (bytes == 0 || bytes > MaxBytes || Total + rounded > MaxBytes)
        return nullptr;
    // calloc takes a large block fresh from the system, whose pages read as zero until first
    // written: the program pays for the pages it uses, not for zeroing all it asked for. A granule
    // more leaves room to align the block.
    void* allocation = std::calloc(rounded + Granularity, 1);
    if (!allocation)
        return nullptr;
    auto address = reinterpret_cast<std::uintptr_t>(allocation);
    void* base = reinterpret_cast<void*>((address + Granularity - 1) / Granularity * Granularity);
    Blocks[base] = Block{allocation, rounded};
    Total += rounded;
    return base;
}

bool VirtualMemory::Release(void* base)
{
    auto found = Blocks.find(base);
    if (found == Blocks.end())
        return false;
    Total -= found->second.Bytes;
    std::free(found->second.Allocation);
    Blocks.erase(found);
    return true;
}

} // namespace Win32

// ---- The calls ----------------------------------------------------------------------------------

LPVOID WINAPI VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocationType, DWORD protect)
{
    Win32::System& system = Win32::Enter("VirtualAlloc");
    if (address)
        Sim::Unsupported("VirtualAlloc", "a chosen address");
    if (allocationType != (MEM_RESERVE | MEM_COMMIT))
        Sim::Unsupported("VirtualAlloc", "an allocation type other than MEM_RESERVE | MEM_COMMIT");
    if (protect != PAGE_READWRITE)
        Sim::Unsupported("VirtualAlloc", "a protection other than PAGE_READWRITE");
    void* block = system.Machine.Fails("VirtualAlloc") ? nullptr : system.Memory.Commit(size);
    if (!block)
        Win32::SetThreadError(size == 0 ? ERROR_INVALID_PARAMETER : ERROR_NOT_ENOUGH_MEMORY);
    return block;
}

BOOL WINAPI VirtualFree(LPVOID address, SIZE_T size, DWORD freeType)
{
    Win32::System& system = Win32::Enter("VirtualFree");
    if (freeType != MEM_RELEASE)
        Sim::Unsupported("VirtualFree", "a free type other than MEM_RELEASE");
    if (size != 0 || !system.Memory.Release(address)) {
        Win32::SetThreadError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}
