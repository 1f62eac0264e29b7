#include "Tests/Gpu/QuadScene.h"

#include <algorithm>
#include <cstddef>

namespace GpuTest {

using Gpu::MaxLanes;

// Inputs: position (float3), uv, colour. Outputs: position plus the offset, uv, colour.
class QuadScene::VertexShader : public Gpu::Shader {
public:
    void Run(int lanes, const float* inputs, float* outputs) const override
    {
        std::copy(inputs, inputs + 3 * 4 * MaxLanes, outputs);
        for (int lane = 0; lane < lanes; ++lane) {
            outputs[lane] += OffsetX;
            outputs[MaxLanes + lane] += OffsetY;
        }
    }
    float OffsetX = 0;
    float OffsetY = 0;
};

// Inputs: SV_Position, uv, colour. Output: the sampled texel times the colour. Like the
// interpreter, it computes every lane; those past `lanes` are ignored.
class QuadScene::PixelShader : public Gpu::Shader {
public:
    explicit PixelShader(const Image& texture) : texture_(texture) {}
    void Run(int lanes, const float* inputs, float* __restrict outputs) const override
    {
        const float* uv = inputs + 1 * 4 * MaxLanes;
        const float* color = inputs + 2 * 4 * MaxLanes;
        float texel[4 * MaxLanes];
        Gpu::SamplePointClamp(texture_.ConstSurface(), lanes, uv, uv + MaxLanes, texel);
        for (int i = 0; i < 4 * MaxLanes; ++i) {
            outputs[i] = texel[i] * color[i];
        }
    }

private:
    const Image& texture_;
};

QuadScene::QuadScene(const QuadColors& colors)
    : Target(TargetSize, TargetSize),
      Texture(TextureSize, TextureSize),
      vertexShader_(std::make_unique<VertexShader>()),
      pixelShader_(std::make_unique<PixelShader>(Texture))
{
    for (uint32_t y = 0; y < TextureSize; ++y) {
        for (uint32_t x = 0; x < TextureSize; ++x) {
            const bool light = (x / CheckerSquare + y / CheckerSquare) % 2 == 0;
            Texture.Set(x, y, light ? LightTexel : DarkTexel);
        }
    }
    const float corners[4][2] = {{-0.25f, -0.25f}, {0.25f, -0.25f}, {0.25f, 0.25f}, {-0.25f, 0.25f}};
    const float uvs[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int k = 0; k < 4; ++k) {
        vertices_[k] = QuadVertex{{corners[k][0], corners[k][1], 0.0f},
                                  {uvs[k][0], uvs[k][1]},
                                  {colors[k][0], colors[k][1], colors[k][2], colors[k][3]}};
    }
    state_.VertexData = std::span(reinterpret_cast<const uint8_t*>(vertices_.data()), sizeof vertices_);
    state_.VertexStride = sizeof(QuadVertex);
    state_.Attributes = {{0, offsetof(QuadVertex, Position), Gpu::AttributeFormat::R32G32B32Float},
                         {1, offsetof(QuadVertex, Uv), Gpu::AttributeFormat::R32G32Float},
                         {2, offsetof(QuadVertex, Color), Gpu::AttributeFormat::R32G32B32A32Float}};
    state_.VertexInputCount = 3;
    state_.IndexData = std::span(reinterpret_cast<const uint8_t*>(indices_.data()), sizeof indices_);
    state_.Indices = Gpu::IndexFormat::Uint16;
    state_.VertexShader = vertexShader_.get();
    state_.VertexOutputCount = 3; // position in register 0
    state_.PixelShader = pixelShader_.get();
    state_.PixelInputSource = {Gpu::FromPosition, 1, 2};
    state_.PixelOutputCount = 1; // colour in register 0
    state_.Cull = Gpu::CullMode::Back;
    state_.FrontCounterClockwise = true;
    DrawToWholeImage(state_, Target);
}

QuadScene::~QuadScene() = default;

void QuadScene::SetOffset(float x, float y)
{
    vertexShader_->OffsetX = x;
    vertexShader_->OffsetY = y;
}

Gpu::DrawStats QuadScene::DrawFrame()
{
    Gpu::Clear(Target.Surface(), ClearColor, {});
    return Gpu::DrawIndexed(state_, uint32_t(indices_.size()), 0, 0);
}

} // namespace GpuTest
