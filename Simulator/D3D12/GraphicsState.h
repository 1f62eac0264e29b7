// What a command list has bound since its Reset, as its draws find it: the root signature and its
// arguments, the pipeline, the shader-visible heap, the input buffers, the render target, the
// viewport and the scissor rectangle. Draws copy what they use, so later calls change nothing of
// a draw already recorded.
#pragma once

#include "Simulator/D3D12/GpuAddresses.h"
#include "Simulator/Gpu/Gpu.h"

#include <d3d12.h>

#include <optional>
#include <vector>

namespace D3D12 {

class DescriptorHeap;
class PipelineState;
class Resource;
class RootSignature;

// One root parameter's argument: a descriptor table's first descriptor, or a root constant-buffer
// view's buffer and offset. What the root signature's promises are checked against travels with
// it: the heap's count of writes when the table was set, and, filled in by a draw, the size and
// digest of the constants that it reads and that are promised static.
struct RootArgument {
    enum class Kind : uint8_t { Unset, Table, ConstantBuffer };
    Kind Set = Kind::Unset;
    DescriptorHeap* Heap = nullptr;
    UINT FirstDescriptor = 0;
    Resource* Buffer = nullptr;
    UINT64 Offset = 0;
    uint64_t HeapWritesWhenSet = 0;
    UINT64 StaticBytes = 0;
    uint64_t StaticDigest = 0;
};

struct VertexBufferBinding {
    Resource* Buffer = nullptr;
    UINT64 Offset = 0;
    UINT Size = 0;
    UINT Stride = 0;
};

struct IndexBufferBinding {
    Resource* Buffer = nullptr;
    UINT64 Offset = 0;
    UINT Size = 0;
    Gpu::IndexFormat Format = Gpu::IndexFormat::Uint16;
};

struct GraphicsState {
    RootSignature* Signature = nullptr;
    std::vector<RootArgument> Arguments; // one per parameter of Signature
    PipelineState* Pipeline = nullptr;
    DescriptorHeap* ShaderHeap = nullptr; // the CBV_SRV_UAV heap set by SetDescriptorHeaps
    bool TriangleList = false;
    std::optional<VertexBufferBinding> Vertices;
    std::optional<IndexBufferBinding> Indices;
    Resource* Target = nullptr;
    std::optional<Gpu::Viewport> View;
    std::optional<Gpu::Rect> Scissor;
};

// The buffer that `bytes` at `address` lie in, checked alive; nothing, having broken the rule
// descriptor-range, when they lie in none or reach past its end. `what` names them in messages.
std::optional<GpuLocation> BufferBytes(const char* call, const char* what, D3D12_GPU_VIRTUAL_ADDRESS address,
                                       UINT64 bytes);

} // namespace D3D12
