// The rasterizer's part of one draw, taken at the draw's GPU time and run when somebody reads its
// target: the bytes of its constant, vertex and index buffers are copied then (the program rewrites
// its mapped constants for the next frame), its textures held.
#pragma once

#include "Simulator/D3D12/GraphicsState.h"
#include "Simulator/D3D12/Work/PixelWork.h"
#include "Simulator/Gpu/Gpu.h"
#include "Simulator/Hlsl/Hlsl.h"

#include <cstdint>
#include <span>
#include <vector>

namespace D3D12 {

class PipelineState;
struct ShaderBinding;

// A constant buffer or texture that one of the draw's shaders reads, as its root arguments give it.
struct ShaderInput {
    Hlsl::Stage Stage;
    const ShaderBinding* Binding;
    Resource* Source;
    UINT64 Offset; // constant buffers: from the buffer's start
};

// What a draw takes of the bound state besides its pipeline and root arguments, and its own
// arguments.
struct DrawGeometry {
    VertexBufferBinding Vertices; // no buffer when the vertex shader has no inputs
    IndexBufferBinding Indices;
    Gpu::Viewport View;
    Gpu::Rect Scissor;
    UINT IndexCount = 0;
    UINT StartIndex = 0;
    INT BaseVertex = 0;
};

class DrawWork final : public PixelWork {
public:
    // `call` and `queue` name the draw in messages. The inputs' and the geometry's buffers must
    // hold their bytes.
    DrawWork(const char* call, const CommandQueue& queue, const PipelineState& pipeline,
             std::span<const ShaderInput> inputs, const DrawGeometry& geometry);

    bool Overwrites(const Resource&) const override { return false; }
    // The rasterizer's checks of the draw's state, without drawing: they belong to its GPU time.
    // Throws Gpu::Error.
    void Check(Resource& target) const;

private:
    struct Constants {
        Hlsl::Stage Stage;
        uint32_t Register;
        uint32_t Space;
        std::pmr::vector<uint8_t> Bytes;
    };
    struct Texture {
        Hlsl::Stage Stage;
        uint32_t Register;
        uint32_t Space;
        Resource* Source;
    };

    void Compute(Resource& target) override;
    // The pipeline's room for one draw's state, filled in with this draw's; good until the next call.
    const Gpu::DrawState& State(const Gpu::Surface& target, const Gpu::Shader& vertex, const Gpu::Shader& pixel) const;

    const PipelineState& Pipeline;
    const DrawGeometry Geometry; // its buffers are read from the copies below
    // In command memory, as the work itself is.
    std::pmr::vector<Constants> ConstantBuffers{&CommandMemory()};
    std::pmr::vector<Texture> Textures{&CommandMemory()};
    std::pmr::vector<uint8_t> VertexBytes{&CommandMemory()};
    std::pmr::vector<uint8_t> IndexBytes{&CommandMemory()};
};

} // namespace D3D12
