// Buffer resources and their lengths, as the renderer keeps them.
#pragma once

#include <d3d12.h>

#include <cstdint>

struct GpuBuffer {
    ID3D12Resource* Resource = nullptr; // one reference, owned by the record's holder
    uint32_t SizeInBytes = 0;
};

struct VertexBuffer : GpuBuffer {
    uint32_t StrideInBytes = 0;
    uint32_t VertexCount = 0;
};

struct IndexBuffer : GpuBuffer {
    uint8_t Format = 0; // a DXGI format code
    uint32_t IndexCount = 0;
};

struct ConstantBuffer : GpuBuffer {
    uint8_t* MappedData = nullptr; // the CPU address at which the buffer stays mapped
};

// Memory to be copied into a new upload buffer.
struct ByteSpan {
    const void* Data = nullptr;
    uint64_t Size = 0;
};

// An upload-heap buffer holding a copy of `data`; out is left unchanged when creation fails.
bool CreateUploadBuffer(GpuBuffer* out, const ByteSpan* data);
