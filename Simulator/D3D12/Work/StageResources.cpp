#include "Simulator/D3D12/Work/StageResources.h"

#include "Simulator/D3D12/Work/GpuWork.h"

#include <string>

namespace D3D12 {

void StageResources::AddConstantBuffer(uint32_t reg, uint32_t space, std::span<const uint8_t> bytes)
{
    ConstantBuffers.push_back(Constants{reg, space, bytes});
}

void StageResources::AddTexture(uint32_t reg, uint32_t space, const Gpu::ConstSurface& surface)
{
    Textures.push_back(Texture{reg, space, surface});
}

std::span<const uint8_t> StageResources::ConstantBuffer(uint32_t reg, uint32_t space) const
{
    for (const Constants& constants : ConstantBuffers)
        if (constants.Register == reg && constants.Space == space)
            return constants.Bytes;
    return {};
}

// The pipeline was checked against the root signature, so every register a shader reads is bound.
void StageResources::Sample(uint32_t textureReg, uint32_t textureSpace, uint32_t, uint32_t, int lanes, const float* u,
                            const float* v, float* out) const
{
    for (const Texture& texture : Textures) {
        if (texture.Register == textureReg && texture.Space == textureSpace) {
            Gpu::SamplePointClamp(texture.Surface, lanes, u, v, out);
            return;
        }
    }
    throw GpuFault("a shader samples t" + std::to_string(textureReg) + ", space " + std::to_string(textureSpace) +
                   ", which the draw does not bind");
}

} // namespace D3D12
