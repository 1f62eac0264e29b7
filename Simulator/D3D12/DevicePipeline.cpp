// The device calls that make root signatures and graphics pipelines. A pipeline whose parts do not
// fit together fails with E_INVALIDARG, and the simulator says why on standard error, as a debug
// layer would.
#include "Simulator/Com/Results.h"
#include "Simulator/D3D12/Device.h"
#include "Simulator/D3D12/PipelineDescription.h"
#include "Simulator/D3D12/PipelineLinkage.h"
#include "Simulator/D3D12/PipelineState.h"
#include "Simulator/D3D12/RootSignature.h"
#include "Simulator/D3D12/System.h"
#include "Simulator/Machine/Fatal.h"

namespace D3D12 {

namespace {

constexpr const char* PipelineCall = "ID3D12Device::CreateGraphicsPipelineState";

// Stages that do not link break a rule of their own name, shader-linkage; every other part that
// does not fit, pipeline-mismatch.
HRESULT Reject(void** out, Sim::Rule rule, const std::string& why)
{
    Sim::InvalidUse(rule, std::string(PipelineCall) + " fails with E_INVALIDARG: " + why);
    *out = nullptr;
    return Com::Failed(PipelineCall, E_INVALIDARG, why);
}

// The shader's program, or nothing and why not.
std::unique_ptr<Hlsl::Program> Load(const D3D12_SHADER_BYTECODE& shader, Hlsl::Stage stage, std::string& problem)
{
    const char* name = stage == Hlsl::Stage::Vertex ? "vertex" : "pixel";
    std::span<const uint8_t> bytes(static_cast<const uint8_t*>(shader.pShaderBytecode), shader.BytecodeLength);
    std::string error;
    std::unique_ptr<Hlsl::Program> program = Hlsl::Program::Load(bytes, error);
    if (!program)
        problem = std::string("the ") + name + " shader's bytecode does not load: " + error;
    else if (program->GetReflection().ShaderStage != stage)
        problem = std::string("the ") + name + " shader was compiled for another stage";
    return program;
}

} // namespace

HRESULT STDMETHODCALLTYPE Device::CreateRootSignature(UINT nodeMask, const void* pBlobWithRootSignature,
                                                      SIZE_T blobLengthInBytes, REFIID riid, void** ppvRootSignature)
{
    constexpr const char* Call = "ID3D12Device::CreateRootSignature";
    System& system = Enter(Call, *this);
    if (HRESULT refused = CheckOutput(Call, pBlobWithRootSignature, ppvRootSignature); FAILED(refused))
        return refused;
    if (nodeMask != 0)
        Sim::Unsupported(Call, "node mask " + std::to_string(nodeMask));
    std::optional<RootLayout> layout = DecodeRootLayout(
        {static_cast<const uint8_t*>(pBlobWithRootSignature), blobLengthInBytes});
    if (!layout) {
        *ppvRootSignature = nullptr;
        return Com::Refused(Call, E_INVALIDARG, Sim::Rule::RootSignatureBlob,
                            "the blob holds no serialised root signature");
    }
    return system.Objects.Create<RootSignature>("CreateRootSignature", riid, ppvRootSignature, std::move(*layout));
}

HRESULT STDMETHODCALLTYPE Device::CreateGraphicsPipelineState(const D3D12_GRAPHICS_PIPELINE_STATE_DESC* pDesc,
                                                              REFIID riid, void** ppPipelineState)
{
    System& system = Enter(PipelineCall, *this);
    if (HRESULT refused = CheckOutput(PipelineCall, pDesc, ppPipelineState); FAILED(refused))
        return refused;
    CheckPipelineSubset(PipelineCall, *pDesc);
    RootSignature& signature = Ours<RootSignature>(PipelineCall, pDesc->pRootSignature);
    std::string problem;
    ShaderStage vertex{Load(pDesc->VS, Hlsl::Stage::Vertex, problem), {}};
    ShaderStage pixel{problem.empty() ? Load(pDesc->PS, Hlsl::Stage::Pixel, problem) : nullptr, {}};
    if (!problem.empty())
        return Reject(ppPipelineState, Sim::Rule::PipelineMismatch, problem);
    const RootLayout& layout = signature.Layout;
    const Hlsl::Reflection& vs = vertex.Program->GetReflection();
    const Hlsl::Reflection& ps = pixel.Program->GetReflection();
    Gpu::DrawState draw;
    bool inputAssembler = layout.Flags & D3D12_ROOT_SIGNATURE_FLAG_ALLOW_INPUT_ASSEMBLER_INPUT_LAYOUT;
    if (pDesc->InputLayout.NumElements > 0 && !inputAssembler)
        problem = signature.Name() + " does not allow an input layout (ALLOW_INPUT_ASSEMBLER_INPUT_LAYOUT)";
    if (problem.empty())
        problem = BindStage(layout, vs, vertex.Bindings);
    if (problem.empty())
        problem = BindStage(layout, ps, pixel.Bindings);
    if (problem.empty())
        problem = FeedVertexInputs(PipelineCall, pDesc->InputLayout, vs, draw);
    if (!problem.empty())
        return Reject(ppPipelineState, Sim::Rule::PipelineMismatch, problem);
    problem = LinkStages(vs, ps, draw);
    if (!problem.empty())
        return Reject(ppPipelineState, Sim::Rule::ShaderLinkage, problem);
    SetRasterizer(pDesc->RasterizerState, draw);
    return system.Objects.Create<PipelineState>("CreateGraphicsPipelineState", riid, ppPipelineState, signature,
                                                std::move(vertex), std::move(pixel), std::move(draw));
}

} // namespace D3D12
