#include "Simulator/D3D12/GpuAddresses.h"

#include "Simulator/D3D12/Resource.h"
#include "Simulator/Machine/Fatal.h"

namespace D3D12 {

UINT64 GpuAddresses::Reserve(UINT64 bytes)
{
    constexpr UINT64 Alignment = D3D12_DEFAULT_RESOURCE_PLACEMENT_ALIGNMENT;
    UINT64 start = Next;
    UINT64 length = (bytes + Alignment - 1) / Alignment * Alignment;
    if (length > End - start)
        Sim::Fatal(Sim::ExitCode::OutsideSubset, "the program's buffers fill the simulated GPU address space");
    Next = start + length;
    return start;
}

void GpuAddresses::Add(UINT64 start, Resource& buffer)
{
    Buffers[start] = &buffer;
}

std::optional<GpuLocation> GpuAddresses::Find(D3D12_GPU_VIRTUAL_ADDRESS address) const
{
    auto after = Buffers.upper_bound(address);
    if (after == Buffers.begin())
        return std::nullopt;
    Resource* buffer = std::prev(after)->second;
    UINT64 offset = address - std::prev(after)->first;
    if (offset >= buffer->Desc.Width)
        return std::nullopt;
    return GpuLocation{buffer, offset};
}

} // namespace D3D12
