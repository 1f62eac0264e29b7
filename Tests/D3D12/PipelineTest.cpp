// CreateGraphicsPipelineState checks the shaders against the root signature (register, space and
// stage) and the input layout against the vertex shader's inputs, and the vertex shader's outputs
// against the pixel shader's inputs: a mismatch fails with E_INVALIDARG and a line naming the rule
// (shader-linkage between the stages, pipeline-mismatch for the rest) and saying why.
#include "Tests/Support/MachineFixture.h"
#include "Tests/Support/ProgramScene.h"
#include "Tests/Support/ProvokedRules.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// `text` with its first `from` replaced.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The demo's shaders, with a text replaced in them and a declaration put in front.
std::string DemoShaderText(const std::string& from = "", const std::string& to = "", const std::string& first = "")
{
    std::ifstream file(SceneTest::DemoShaders(), std::ios::binary);
    std::string text = first + std::string(std::istreambuf_iterator<char>(file), {});
    return from.empty() ? text : Replaced(text, from, to);
}

struct PipelineCase {
    const char* Name;
    std::string Shaders;
    std::function<void(SceneTest::RootDescription&)> ChangeRoot;
    std::vector<D3D12_INPUT_ELEMENT_DESC> Layout;
    const char* Rule;    // the rule that the pipeline breaks; nothing: the pipeline is made
    const char* Problem; // what the line says after the call and its result
};

constexpr const char* Linkage = "shader-linkage";
constexpr const char* Mismatch = "pipeline-mismatch";

void PrintTo(const PipelineCase& c, std::ostream* out)
{
    *out << c.Name;
}

const std::vector<D3D12_INPUT_ELEMENT_DESC> ProgramLayout(SceneTest::InputLayout, SceneTest::InputLayout + 3);

std::vector<D3D12_INPUT_ELEMENT_DESC> Renamed(const char* position, const char* uv, const char* color)
{
    std::vector<D3D12_INPUT_ELEMENT_DESC> layout = ProgramLayout;
    layout[0].SemanticName = position;
    layout[1].SemanticName = uv;
    layout[2].SemanticName = color;
    return layout;
}

void NoChange(SceneTest::RootDescription&) {}

class PipelineTest : public MachineTest, public ::testing::WithParamInterface<PipelineCase> {
protected:
    void SetUp() override
    {
        Boot();
        Device = MakeDevice();
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        File = std::filesystem::temp_directory_path() / ("plainpane-pipeline-" + name + ".hlsl");
    }

    void TearDown() override { std::filesystem::remove(File); }

    std::filesystem::path File;
    ID3D12Device4* Device = nullptr;
};

TEST_P(PipelineTest, ChecksTheShadersAgainstTheRootSignatureAndTheInputLayout)
{
    const PipelineCase& c = GetParam();
    std::ofstream(File, std::ios::binary) << c.Shaders;
    SceneTest::RootDescription root;
    c.ChangeRoot(root);
    ID3D12RootSignature* signature = SceneTest::MakeRootSignature(Device, root);
    ID3DBlob* vertex = SceneTest::CompileFile(File.string(), "main_vs", "vs_5_1");
    ID3DBlob* pixel = SceneTest::CompileFile(File.string(), "main_ps", "ps_5_1");
    ASSERT_TRUE(signature && vertex && pixel);
    D3D12_GRAPHICS_PIPELINE_STATE_DESC desc = SceneTest::PipelineDescription(signature, vertex, pixel);
    desc.InputLayout = D3D12_INPUT_LAYOUT_DESC{c.Layout.data(), UINT(c.Layout.size())};
    ID3D12PipelineState* pipeline = reinterpret_cast<ID3D12PipelineState*>(1);
    ::testing::internal::CaptureStderr();
    HRESULT result = Device->CreateGraphicsPipelineState(&desc, IID_PPV_ARGS(&pipeline));
    std::string said = ::testing::internal::GetCapturedStderr();
    if (!c.Rule) {
        EXPECT_EQ(result, S_OK) << said;
        EXPECT_NE(pipeline, nullptr);
        return;
    }
    EXPECT_EQ(result, E_INVALIDARG);
    EXPECT_EQ(pipeline, nullptr);
    EXPECT_THAT(said, ::testing::StartsWith(
                          std::string("simulator: validation: ") + c.Rule +
                          ": ID3D12Device::CreateGraphicsPipelineState fails with E_INVALIDARG: " + c.Problem));
}

const PipelineCase Cases[] = {
    PipelineCase{"TheProgramsPipeline", DemoShaderText(), NoChange, ProgramLayout, nullptr, nullptr},
    PipelineCase{"SemanticsMatchInAnyCase", DemoShaderText(), NoChange, Renamed("POSITION", "uv", "color"), nullptr,
                 nullptr},
    PipelineCase{"APixelShaderReadingB1",
                 DemoShaderText("return Checkerboard.Sample(PointSampler, input.UV) * input.Color;",
                                "return Checkerboard.Sample(PointSampler, input.UV) * input.Color * Tint;",
                                "cbuffer Extra : register(b1) { float4 Tint; };\n"),
                 NoChange, ProgramLayout, Mismatch,
                 "the pixel shader reads b1 (space 0, 'Extra'), which the root signature does not give to the "
                 "pixel stage"},
    PipelineCase{"AVertexShaderReadingConstantsGivenOnlyToThePixelStage", DemoShaderText(),
                 [](auto& root) { root.Parameters[0].ShaderVisibility = D3D12_SHADER_VISIBILITY_PIXEL; }, ProgramLayout,
                 Mismatch, "the vertex shader reads b0 (space 0, 'ItemConstants')"},
    // The compiler refuses Sample in a vertex shader, so the texture's stage is checked from the
    // pixel shader's side: a table given to the vertex stage only.
    PipelineCase{"APixelShaderReadingATextureGivenOnlyToTheVertexStage", DemoShaderText(),
                 [](auto& root) { root.Parameters[1].ShaderVisibility = D3D12_SHADER_VISIBILITY_VERTEX; },
                 ProgramLayout, Mismatch, "the pixel shader reads t0 (space 0, 'Checkerboard')"},
    PipelineCase{"ATextureInAnotherSpace", DemoShaderText("register(t0)", "register(t0, space1)"), NoChange,
                 ProgramLayout, Mismatch, "the pixel shader reads t0 (space 1, 'Checkerboard')"},
    PipelineCase{"APixelShaderDeniedRootAccess", DemoShaderText(),
                 [](auto& root) {
                     root.Desc.Desc_1_1.Flags |= D3D12_ROOT_SIGNATURE_FLAG_DENY_PIXEL_SHADER_ROOT_ACCESS;
                 },
                 ProgramLayout, Mismatch, "the pixel shader reads"},
    PipelineCase{"AnInputLayoutWithoutColor", DemoShaderText(), NoChange,
                 std::vector<D3D12_INPUT_ELEMENT_DESC>(ProgramLayout.begin(), ProgramLayout.begin() + 2), Mismatch,
                 "the vertex shader's input 'Color' (index 0) has no element in the input layout"},
    PipelineCase{"AnInputLayoutNamingAnElementTwice", DemoShaderText(), NoChange, Renamed("Position", "UV", "uv"),
                 Mismatch, "the input layout has two elements for 'uv' (index 0)"},
    PipelineCase{"ARootSignatureWithoutTheInputAssembler", DemoShaderText(),
                 [](auto& root) {
                     root.Desc.Desc_1_1.Flags &= ~D3D12_ROOT_SIGNATURE_FLAG_ALLOW_INPUT_ASSEMBLER_INPUT_LAYOUT;
                 },
                 ProgramLayout, Mismatch, "ID3D12RootSignature #1 does not allow an input layout"},
    PipelineCase{"APixelShaderInputTheVertexShaderDoesNotWrite",
                 DemoShaderText("float4 main_ps(PixelInput input)",
                                "struct Lit { float4 Position : SV_Position; float2 UV : UV; float4 Color : "
                                "Color; float Shade : Shade; };\nfloat4 main_ps(Lit input)"),
                 NoChange, ProgramLayout, Linkage,
                 "the pixel shader's input 'Shade' (index 0) is not written by the vertex shader"},
    // The stages share their registers: the pixel shader may read a prefix of the vertex
    // shader's outputs, but every input must sit where its output is.
    PipelineCase{"APixelShaderReadingAPrefixOfTheOutputs",
                 DemoShaderText("float4 main_ps(PixelInput input) : SV_Target\n{\n    return "
                                "Checkerboard.Sample(PointSampler, input.UV) * input.Color;",
                                "struct Front { float4 Position : SV_Position; float2 UV : UV; };\n"
                                "float4 main_ps(Front input) : SV_Target\n{\n    return "
                                "Checkerboard.Sample(PointSampler, input.UV);"),
                 NoChange, ProgramLayout, nullptr, nullptr},
    PipelineCase{"APixelShaderLeavingOutTheLeadingPosition",
                 DemoShaderText("float4 main_ps(PixelInput input)",
                                "struct Unplaced { float2 UV : UV; float4 Color : Color; };\n"
                                "float4 main_ps(Unplaced input)"),
                 NoChange, ProgramLayout, Linkage,
                 "the pixel shader reads 'UV' (index 0) from input register 0, but the vertex shader writes it "
                 "to output register 1"},
    PipelineCase{"APixelShaderSkippingAnOutputInTheMiddle",
                 DemoShaderText("float4 main_ps(PixelInput input) : SV_Target\n{\n    return "
                                "Checkerboard.Sample(PointSampler, input.UV) * input.Color;",
                                "struct Skipped { float4 Position : SV_Position; float4 Color : Color; };\n"
                                "float4 main_ps(Skipped input) : SV_Target\n{\n    return input.Color;"),
                 NoChange, ProgramLayout, Linkage,
                 "the pixel shader reads 'Color' (index 0) from input register 1, but the vertex shader "
                 "writes it to output register 2"},
    PipelineCase{"APixelShaderReadingTheOutputsInAnotherOrder",
                 DemoShaderText("float4 main_ps(PixelInput input)",
                                "struct Swapped { float4 Position : SV_Position; float4 Color : Color; "
                                "float2 UV : UV; };\nfloat4 main_ps(Swapped input)"),
                 NoChange, ProgramLayout, Linkage,
                 "the pixel shader reads 'Color' (index 0) from input register 1, but the vertex shader "
                 "writes it to output register 2"},
    // Both stages' structure reordered for the vertex shader, the pixel shader keeping the order.
    PipelineCase{"AVertexShaderWritingThePositionLast",
                 Replaced(DemoShaderText("struct PixelInput\n{\n    float4 Position : SV_Position;\n"
                                         "    float2 UV : UV;\n    float4 Color : Color;\n};",
                                         "struct PixelInput { float2 UV : UV; float4 Color : Color; "
                                         "float4 Position : SV_Position; };\nstruct Front { float4 Position : "
                                         "SV_Position; float2 UV : UV; float4 Color : Color; };"),
                          "float4 main_ps(PixelInput input)", "float4 main_ps(Front input)"),
                 NoChange, ProgramLayout, Linkage,
                 "the pixel shader reads 'SV_Position' (index 0) from input register 0, but the vertex shader "
                 "writes it to output register 2"},
    PipelineCase{"APixelShaderReadingMoreComponentsThanTheVertexShaderWrites",
                 DemoShaderText("float4 main_ps(PixelInput input)",
                                "struct Wide { float4 Position : SV_Position; float4 UV : UV; float4 Color : "
                                "Color; };\nfloat4 main_ps(Wide input) : SV_Target\n{\n    return "
                                "Checkerboard.Sample(PointSampler, input.UV.xy) * input.Color;\n}\n"
                                "float4 unused_ps(PixelInput input)"),
                 NoChange, ProgramLayout, Linkage,
                 "the pixel shader reads 4 components of 'UV' (index 0), of which the vertex shader writes 2"},
};

INSTANTIATE_TEST_SUITE_P(Pipelines, PipelineTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<PipelineCase>& info) { return info.param.Name; });

[[maybe_unused]] const bool CasesEntered = TestSupport::EnterProvoked(Cases, &PipelineCase::Rule, "validation: ");

} // namespace
