// The simulated GPU virtual address space of buffers: each buffer gets its own range, placed at
// the default 64 KiB alignment, so that an address the program computed can be traced back to its
// buffer and offset, or found to lie in none.
#pragma once

#include <d3d12.h>

#include <map>
#include <optional>

namespace D3D12 {

class Resource;

struct GpuLocation {
    Resource* Buffer = nullptr;
    UINT64 Offset = 0; // bytes from the buffer's start
};

class GpuAddresses {
public:
    static constexpr UINT64 Start = UINT64{1} << 36;
    // Far more than a run allocates; going past it is a runaway.
    static constexpr UINT64 End = UINT64{1} << 44;

    // The start of a range of `bytes` for a new buffer.
    UINT64 Reserve(UINT64 bytes);
    void Add(UINT64 start, Resource& buffer);

    // The buffer an address lies in, when it lies within one's width.
    std::optional<GpuLocation> Find(D3D12_GPU_VIRTUAL_ADDRESS address) const;

private:
    UINT64 Next = Start;
    std::map<UINT64, Resource*> Buffers;
};

} // namespace D3D12
