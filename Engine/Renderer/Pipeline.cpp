#include "Engine/Renderer/Pipeline.h"

#include "Engine/Renderer/Renderer.h"

#include <d3dcompiler.h>

namespace {

const D3D12_ROOT_SIGNATURE_FLAGS RootSignatureFlags = D3D12_ROOT_SIGNATURE_FLAGS(
    D3D12_ROOT_SIGNATURE_FLAG_ALLOW_INPUT_ASSEMBLER_INPUT_LAYOUT |
    D3D12_ROOT_SIGNATURE_FLAG_DENY_HULL_SHADER_ROOT_ACCESS | D3D12_ROOT_SIGNATURE_FLAG_DENY_DOMAIN_SHADER_ROOT_ACCESS |
    D3D12_ROOT_SIGNATURE_FLAG_DENY_GEOMETRY_SHADER_ROOT_ACCESS);

void Release(ID3DBlob*& blob)
{
    if (blob) {
        blob->Release();
        blob = nullptr;
    }
}

D3D12_STATIC_SAMPLER_DESC PointSampler()
{
    D3D12_STATIC_SAMPLER_DESC sampler{};
    sampler.Filter = D3D12_FILTER_MIN_MAG_MIP_POINT;
    sampler.AddressU = D3D12_TEXTURE_ADDRESS_MODE_CLAMP;
    sampler.AddressV = D3D12_TEXTURE_ADDRESS_MODE_CLAMP;
    sampler.AddressW = D3D12_TEXTURE_ADDRESS_MODE_CLAMP;
    sampler.MipLODBias = 0.0f;
    sampler.MaxAnisotropy = 1;
    sampler.ComparisonFunc = D3D12_COMPARISON_FUNC_ALWAYS;
    sampler.BorderColor = D3D12_STATIC_BORDER_COLOR_TRANSPARENT_BLACK;
    sampler.MinLOD = 0.0f;
    sampler.MaxLOD = D3D12_FLOAT32_MAX;
    sampler.ShaderRegister = 0;
    sampler.RegisterSpace = 0;
    sampler.ShaderVisibility = D3D12_SHADER_VISIBILITY_PIXEL;
    return sampler;
}

D3D12_BLEND_DESC OpaqueBlend()
{
    D3D12_BLEND_DESC blend{};
    blend.AlphaToCoverageEnable = FALSE;
    blend.IndependentBlendEnable = FALSE;
    for (D3D12_RENDER_TARGET_BLEND_DESC& target : blend.RenderTarget) {
        target.BlendEnable = FALSE;
        target.LogicOpEnable = FALSE;
        target.SrcBlend = D3D12_BLEND_ONE;
        target.DestBlend = D3D12_BLEND_ZERO;
        target.BlendOp = D3D12_BLEND_OP_ADD;
        target.SrcBlendAlpha = D3D12_BLEND_ONE;
        target.DestBlendAlpha = D3D12_BLEND_ZERO;
        target.BlendOpAlpha = D3D12_BLEND_OP_ADD;
        target.LogicOp = D3D12_LOGIC_OP_NOOP;
        target.RenderTargetWriteMask = D3D12_COLOR_WRITE_ENABLE_ALL;
    }
    return blend;
}

D3D12_RASTERIZER_DESC BackFaceCulling()
{
    D3D12_RASTERIZER_DESC rasterizer{};
    rasterizer.FillMode = D3D12_FILL_MODE_SOLID;
    rasterizer.CullMode = D3D12_CULL_MODE_BACK;
    rasterizer.FrontCounterClockwise = TRUE;
    rasterizer.DepthBias = 0;
    rasterizer.DepthBiasClamp = 0.0f;
    rasterizer.SlopeScaledDepthBias = 0.0f;
    rasterizer.DepthClipEnable = TRUE;
    rasterizer.MultisampleEnable = FALSE;
    rasterizer.AntialiasedLineEnable = FALSE;
    rasterizer.ForcedSampleCount = 0;
    rasterizer.ConservativeRaster = D3D12_CONSERVATIVE_RASTERIZATION_MODE_OFF;
    return rasterizer;
}

D3D12_DEPTH_STENCIL_DESC NoDepthTest()
{
    D3D12_DEPTH_STENCIL_DESC depthStencil{};
    depthStencil.DepthEnable = FALSE;
    depthStencil.DepthWriteMask = D3D12_DEPTH_WRITE_MASK_ALL;
    depthStencil.DepthFunc = D3D12_COMPARISON_FUNC_LESS;
    depthStencil.StencilEnable = FALSE;
    depthStencil.StencilReadMask = 0xFF;
    depthStencil.StencilWriteMask = 0xFF;
    D3D12_DEPTH_STENCILOP_DESC keep{D3D12_STENCIL_OP_KEEP, D3D12_STENCIL_OP_KEEP, D3D12_STENCIL_OP_KEEP,
                                    D3D12_COMPARISON_FUNC_ALWAYS};
    depthStencil.FrontFace = keep;
    depthStencil.BackFace = keep;
    return depthStencil;
}

// The three elements of Vertex, all in slot 0, at their explicit offsets.
const D3D12_INPUT_ELEMENT_DESC InputLayout[] = {
    {"Position", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0},
    {"UV", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0},
    {"Color", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 20, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0},
};

D3D12_GRAPHICS_PIPELINE_STATE_DESC PipelineDescription(ID3D12RootSignature* rootSignature, ID3DBlob* vertexShader,
                                                       ID3DBlob* pixelShader)
{
    D3D12_GRAPHICS_PIPELINE_STATE_DESC pipeline{};
    pipeline.pRootSignature = rootSignature;
    pipeline.VS = D3D12_SHADER_BYTECODE{vertexShader->GetBufferPointer(), vertexShader->GetBufferSize()};
    pipeline.PS = D3D12_SHADER_BYTECODE{pixelShader->GetBufferPointer(), pixelShader->GetBufferSize()};
    pipeline.BlendState = OpaqueBlend();
    pipeline.SampleMask = 0xFFFFFFFF;
    pipeline.RasterizerState = BackFaceCulling();
    pipeline.DepthStencilState = NoDepthTest();
    pipeline.InputLayout = D3D12_INPUT_LAYOUT_DESC{InputLayout, 3};
    pipeline.IBStripCutValue = D3D12_INDEX_BUFFER_STRIP_CUT_VALUE_DISABLED;
    pipeline.PrimitiveTopologyType = D3D12_PRIMITIVE_TOPOLOGY_TYPE_TRIANGLE;
    pipeline.NumRenderTargets = 1;
    pipeline.RTVFormats[0] = DXGI_FORMAT_R8G8B8A8_UNORM;
    for (int i = 1; i < 8; ++i)
        pipeline.RTVFormats[i] = DXGI_FORMAT_UNKNOWN;
    pipeline.DSVFormat = DXGI_FORMAT_UNKNOWN;
    pipeline.SampleDesc.Count = 1;
    pipeline.SampleDesc.Quality = 0;
    pipeline.NodeMask = 0;
    pipeline.Flags = D3D12_PIPELINE_STATE_FLAG_NONE;
    return pipeline;
}

// Compiles one entry point. The messages blob is released unread, on success as on failure.
bool Compile(const char* entryPoint, const char* target, ID3DBlob** code)
{
    ID3DBlob* messages = nullptr;
    HRESULT result = D3DCompileFromFile(L"shaders.hlsl", nullptr, nullptr, entryPoint, target, 0, 0, code, &messages);
    Release(messages);
    return SUCCEEDED(result) && *code;
}

} // namespace

bool CreateRootSignature(Renderer* renderer)
{
    D3D12_DESCRIPTOR_RANGE1 texture{};
    texture.RangeType = D3D12_DESCRIPTOR_RANGE_TYPE_SRV;
    texture.NumDescriptors = 1;
    texture.BaseShaderRegister = 0;
    texture.RegisterSpace = 0;
    texture.Flags = D3D12_DESCRIPTOR_RANGE_FLAG_DATA_STATIC;
    texture.OffsetInDescriptorsFromTableStart = D3D12_DESCRIPTOR_RANGE_OFFSET_APPEND;
    D3D12_ROOT_PARAMETER1 parameters[2]{};
    parameters[0].ParameterType = D3D12_ROOT_PARAMETER_TYPE_CBV;
    parameters[0].Descriptor.ShaderRegister = 0;
    parameters[0].Descriptor.RegisterSpace = 0;
    parameters[0].Descriptor.Flags = D3D12_ROOT_DESCRIPTOR_FLAG_DATA_STATIC;
    parameters[0].ShaderVisibility = D3D12_SHADER_VISIBILITY_ALL;
    parameters[1].ParameterType = D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE;
    parameters[1].DescriptorTable.NumDescriptorRanges = 1;
    parameters[1].DescriptorTable.pDescriptorRanges = &texture;
    parameters[1].ShaderVisibility = D3D12_SHADER_VISIBILITY_PIXEL;
    D3D12_STATIC_SAMPLER_DESC sampler = PointSampler();
    D3D12_VERSIONED_ROOT_SIGNATURE_DESC description{};
    description.Version = D3D_ROOT_SIGNATURE_VERSION_1_1;
    description.Desc_1_1.NumParameters = 2;
    description.Desc_1_1.pParameters = parameters;
    description.Desc_1_1.NumStaticSamplers = 1;
    description.Desc_1_1.pStaticSamplers = &sampler;
    description.Desc_1_1.Flags = RootSignatureFlags;

    ID3DBlob* blob = nullptr;
    ID3DBlob* error = nullptr;
    HRESULT result = D3D12SerializeVersionedRootSignature(&description, &blob, &error);
    if (SUCCEEDED(result) && blob)
        result = renderer->Device->CreateRootSignature(0, blob->GetBufferPointer(), blob->GetBufferSize(),
                                                       IID_PPV_ARGS(&renderer->RootSignature));
    Release(error);
    Release(blob);
    return SUCCEEDED(result) && renderer->RootSignature;
}

bool CreatePipeline(Renderer* renderer)
{
    ID3DBlob* vertexShader = nullptr;
    ID3DBlob* pixelShader = nullptr;
    bool made = Compile("main_vs", "vs_5_1", &vertexShader) && Compile("main_ps", "ps_5_1", &pixelShader);
    if (made) {
        D3D12_GRAPHICS_PIPELINE_STATE_DESC description = PipelineDescription(renderer->RootSignature, vertexShader,
                                                                             pixelShader);
        made = SUCCEEDED(renderer->Device->CreateGraphicsPipelineState(&description,
                                                                       IID_PPV_ARGS(&renderer->PipelineState))) &&
               renderer->PipelineState;
    }
    Release(pixelShader);
    Release(vertexShader);
    return made;
}
