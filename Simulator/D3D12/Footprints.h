// Where a resource's subresources lie when copied through a buffer, with Direct3D 12's alignments:
// rows a multiple of 256 bytes apart, each subresource starting at a multiple of 512 bytes.
#pragma once

#include <d3d12.h>

namespace D3D12 {

struct Footprint {
    D3D12_PLACED_SUBRESOURCE_FOOTPRINT Placed{};
    UINT Rows = 0;
    UINT64 RowBytes = 0; // the bytes of one row without the padding to the pitch
};

UINT64 AlignUp(UINT64 value, UINT64 alignment);

// The footprint of the only subresource of a buffer or of an R8G8B8A8 two-dimensional texture,
// placed at the first aligned offset from `baseOffset`.
Footprint FootprintOf(const D3D12_RESOURCE_DESC& desc, UINT64 baseOffset);

// The bytes from the footprint's offset that the subresource occupies in a buffer.
UINT64 FootprintBytes(const D3D12_SUBRESOURCE_FOOTPRINT& footprint, UINT64 rowBytes);

} // namespace D3D12
