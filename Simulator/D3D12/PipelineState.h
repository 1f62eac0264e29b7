// A graphics pipeline: the two loaded shaders, where each register they read comes from in the root
// signature, and the rasterizer's part of every draw made with it (the input layout, the link
// between the stages, culling and clipping).
#pragma once

#include "Simulator/Com/ComObject.h"
#include "Simulator/Gpu/Gpu.h"
#include "Simulator/Hlsl/Hlsl.h"

#include <d3d12.h>

#include <memory>
#include <vector>

namespace D3D12 {

class RootSignature;

// One register a shader reads: a constant buffer from a root constant-buffer view, a texture from
// a descriptor of a table, or a static sampler.
struct ShaderBinding {
    Hlsl::ResourceKind Kind = Hlsl::ResourceKind::ConstantBuffer;
    uint32_t Register = 0;
    uint32_t Space = 0;
    uint32_t Parameter = 0;   // constant buffers and textures: the root parameter
    uint32_t TableOffset = 0; // textures: descriptors from the table's start
};

struct ShaderStage {
    std::unique_ptr<Hlsl::Program> Program;
    std::vector<ShaderBinding> Bindings;
};

class PipelineState final
    : public Com::ComObject<ID3D12PipelineState, ID3D12Pageable, ID3D12DeviceChild, ID3D12Object, IUnknown> {
public:
    static constexpr const char* Kind = "ID3D12PipelineState";

    PipelineState(std::string name, RootSignature& signature, ShaderStage vertex, ShaderStage pixel,
                  Gpu::DrawState draw)
        : ComObject(std::move(name)),
          Signature(signature),
          Vertex(std::move(vertex)),
          Pixel(std::move(pixel)),
          Draw(std::move(draw))
    {
    }

    RootSignature& Signature;
    const ShaderStage Vertex;
    const ShaderStage Pixel;
    // Every field that the pipeline decides; a draw fills in its buffers, target, viewport,
    // scissor rectangle and shaders.
    const Gpu::DrawState Draw;
    // Room for the state of the one draw that is being checked or drawn: Draw with a draw's fields
    // filled in, assigned over the last one so that its vectors keep their room.
    mutable Gpu::DrawState DrawScratch;
};

} // namespace D3D12
