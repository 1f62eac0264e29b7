// Committed memory that the program takes with VirtualAlloc. Blocks the program never gives back
// are released when the machine ends.
#pragma once

#include <cstddef>
#include <map>

namespace Win32 {

class VirtualMemory {
public:
    static constexpr size_t Granularity = 65536;
    static constexpr size_t MaxBytes = size_t(1) << 30;

    VirtualMemory() = default;
    VirtualMemory(const VirtualMemory&) = delete;
    VirtualMemory& operator=(const VirtualMemory&) = delete;
    ~VirtualMemory();

    // Zero-filled, aligned to the allocation granularity; null when it cannot be had.
    void* Commit(size_t bytes);
    // False when `base` is not the start of a block.
    bool Release(void* base);

private:
    struct Block {
        void* Allocation; // what calloc gave, up to a granule before the block
        size_t Bytes;
    };
    std::map<void*, Block> Blocks;
    size_t Total = 0;
};

} // namespace Win32
