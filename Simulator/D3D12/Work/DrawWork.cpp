#include "Simulator/D3D12/Work/DrawWork.h"

#include "Simulator/D3D12/PipelineState.h"
#include "Simulator/D3D12/Resource.h"
#include "Simulator/D3D12/Work/StageResources.h"
#include "Simulator/Gpu/Validation.h"

namespace D3D12 {

namespace {

std::vector<Resource*> TexturesOf(const std::vector<ShaderInput>& inputs)
{
    std::vector<Resource*> textures;
    for (const ShaderInput& input : inputs)
        if (input.Binding->Kind == Hlsl::ResourceKind::Texture)
            textures.push_back(input.Source);
    return textures;
}

std::vector<uint8_t> Copy(std::span<const uint8_t> bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

const ShaderStage& StageOf(const PipelineState& pipeline, Hlsl::Stage stage)
{
    return stage == Hlsl::Stage::Vertex ? pipeline.Vertex : pipeline.Pixel;
}

} // namespace

// A constant buffer is copied as far as its shader declares it: the draw was recorded only if the
// buffer holds that much.
DrawWork::DrawWork(const char* call, const CommandQueue& queue, const PipelineState& pipeline,
                   const std::vector<ShaderInput>& inputs, const DrawGeometry& geometry)
    : PixelWork(call, queue, TexturesOf(inputs)), Pipeline(pipeline), Geometry(geometry)
{
    ConstantBuffers.reserve(inputs.size());
    for (const ShaderInput& input : inputs) {
        const ShaderBinding& binding = *input.Binding;
        if (binding.Kind == Hlsl::ResourceKind::Texture) {
            Textures.push_back(Texture{input.Stage, binding.Register, binding.Space, input.Source});
            continue;
        }
        const Hlsl::Reflection& reflection = StageOf(Pipeline, input.Stage).Program->GetReflection();
        std::span<const uint8_t> bytes = input.Source->Contents().subspan(
            input.Offset, reflection.ConstantBufferBytes(binding.Register, binding.Space));
        ConstantBuffers.push_back(Constants{input.Stage, binding.Register, binding.Space, Copy(bytes)});
    }
    const VertexBufferBinding& vertices = Geometry.Vertices;
    if (vertices.Buffer)
        VertexBytes = Copy(vertices.Buffer->Contents().subspan(vertices.Offset, vertices.Size));
    const IndexBufferBinding& indices = Geometry.Indices;
    IndexBytes = Copy(indices.Buffer->Contents().subspan(indices.Offset, indices.Size));
}

// The shaders' programs over no resources: the checks look at the state, not at what the shaders read.
void DrawWork::Check(Resource& target) const
{
    StageResources none;
    StageShader vertexShader(*Pipeline.Vertex.Program, none);
    StageShader pixelShader(*Pipeline.Pixel.Program, none);
    Gpu::CheckDrawState(State(target.SurfaceAsIs(), vertexShader, pixelShader));
}

void DrawWork::Compute(Resource& target)
{
    StageResources vertexResources;
    StageResources pixelResources;
    auto resourcesOf = [&](Hlsl::Stage stage) -> StageResources& {
        return stage == Hlsl::Stage::Vertex ? vertexResources : pixelResources;
    };
    for (const Constants& constants : ConstantBuffers)
        resourcesOf(constants.Stage).AddConstantBuffer(constants.Register, constants.Space, constants.Bytes);
    for (const Texture& texture : Textures)
        resourcesOf(texture.Stage).AddTexture(texture.Register, texture.Space, texture.Source->ConstSurface());
    StageShader vertexShader(*Pipeline.Vertex.Program, vertexResources);
    StageShader pixelShader(*Pipeline.Pixel.Program, pixelResources);
    Gpu::DrawIndexed(State(target.Surface(), vertexShader, pixelShader), Geometry.IndexCount, Geometry.StartIndex,
                     Geometry.BaseVertex);
}

Gpu::DrawState DrawWork::State(const Gpu::Surface& target, const Gpu::Shader& vertex, const Gpu::Shader& pixel) const
{
    Gpu::DrawState state = Pipeline.Draw;
    state.VertexData = VertexBytes;
    state.VertexStride = Geometry.Vertices.Stride;
    state.IndexData = IndexBytes;
    state.Indices = Geometry.Indices.Format;
    state.VertexShader = &vertex;
    state.PixelShader = &pixel;
    state.View = Geometry.View;
    state.Scissor = Geometry.Scissor;
    state.Target = target;
    return state;
}

} // namespace D3D12
