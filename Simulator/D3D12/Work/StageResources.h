// One shader stage of one draw as the rasterizer runs it: the stage's program over the constant
// buffers and textures bound for the draw, sampled as the static samplers say (point sampling with
// clamping, the only kind a root signature here may have).
#pragma once

#include "Simulator/Gpu/Gpu.h"
#include "Simulator/Hlsl/Hlsl.h"

#include <span>
#include <vector>

namespace D3D12 {

static_assert(Gpu::MaxLanes == Hlsl::MaxLanes, "the rasterizer runs shaders over the interpreter's lanes");

class StageResources final : public Hlsl::Resources {
public:
    void AddConstantBuffer(uint32_t reg, uint32_t space, std::span<const uint8_t> bytes);
    void AddTexture(uint32_t reg, uint32_t space, const Gpu::ConstSurface& surface);

    std::span<const uint8_t> ConstantBuffer(uint32_t reg, uint32_t space) const override;
    void Sample(uint32_t textureReg, uint32_t textureSpace, uint32_t samplerReg, uint32_t samplerSpace, int lanes,
                const float* u, const float* v, float* out) const override;

private:
    struct Constants {
        uint32_t Register;
        uint32_t Space;
        std::span<const uint8_t> Bytes;
    };
    struct Texture {
        uint32_t Register;
        uint32_t Space;
        Gpu::ConstSurface Surface;
    };
    std::vector<Constants> ConstantBuffers;
    std::vector<Texture> Textures;
};

class StageShader final : public Gpu::Shader {
public:
    StageShader(const Hlsl::Program& program, const Hlsl::Resources& resources) : Program(program), Resources(resources)
    {
    }

    void Run(int lanes, const float* inputs, float* outputs) const override
    {
        Program.Run(Resources, lanes, inputs, outputs);
    }

private:
    const Hlsl::Program& Program;
    const Hlsl::Resources& Resources;
};

} // namespace D3D12
