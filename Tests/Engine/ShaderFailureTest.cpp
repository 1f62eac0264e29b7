// A shader file the program cannot use ends its start-up with 2989, and every blob of the
// compilation and the pipeline is released on the way out.
#include "Tests/Engine/MachineFixture.h"
#include "Tests/Support/CaseName.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The program's own shader file, read from beside the programs, where the tests run.
std::string ProgramShaders()
{
    std::ifstream file("shaders.hlsl");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The program's shaders with its pixel shader replaced by `pixelShader`.
std::string WithPixelShader(const std::string& pixelShader)
{
    std::string shaders = ProgramShaders();
    return shaders.substr(0, shaders.find("float4 main_ps")) + pixelShader;
}

struct ShaderCase {
    const char* Name;
    std::string (*Source)(); // null: no shaders.hlsl at all
};

void PrintTo(const ShaderCase& shaderCase, std::ostream* out)
{
    *out << shaderCase.Name;
}

const ShaderCase Cases[] = {
    {"no shader file", nullptr},
    {"a vertex shader that compiles with a pixel shader that does not",
     [] {
         return WithPixelShader("float4 main_ps(PixelInput input) : SV_Target { return undefined * input.Color; }\n");
     }},
    {"an include", [] { return "#include \"other.hlsl\"\n" + ProgramShaders(); }},
    {"a constant buffer at b1, which the root signature lacks",
     [] {
         return WithPixelShader("cbuffer More : register(b1) { float4 Tint; };\n"
                                "float4 main_ps(PixelInput input) : SV_Target { return input.Color * Tint; }\n");
     }},
    {"a pixel shader whose inputs leave out the leading SV_Position, so that they do not link",
     [] {
         return WithPixelShader("struct Unplaced { float2 UV : UV; float4 Color : Color; };\n"
                                "float4 main_ps(Unplaced input) : SV_Target { return input.Color; }\n");
     }},
    {"the texture sampled by the vertex shader",
     [] {
         return std::string(
             "Texture2D Checkerboard : register(t0);\nSamplerState PointSampler : register(s0);\n"
             "struct VertexInput { float3 Position : Position; float2 UV : UV; float4 Color : Color; };\n"
             "float4 main_vs(VertexInput input) : SV_Position { return Checkerboard.Sample(PointSampler, input.UV); }\n"
             "float4 main_ps(float4 position : SV_Position) : SV_Target { return position; }\n");
     }},
};

class ShaderFailures : public MachineFixture, public testing::WithParamInterface<ShaderCase> {
protected:
    void SetUp() override
    {
        Previous = std::filesystem::current_path();
        Folder = std::filesystem::temp_directory_path() / ("plainpane-shaders-" + std::to_string(getpid()));
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder);
        if (GetParam().Source)
            std::ofstream(Folder / "shaders.hlsl") << GetParam().Source();
        std::filesystem::current_path(Folder);
    }
    void TearDown() override
    {
        std::filesystem::current_path(Previous);
        std::filesystem::remove_all(Folder);
    }
    std::filesystem::path Previous;
    std::filesystem::path Folder;
};

TEST_P(ShaderFailures, EndStartupAndReleaseTheBlobs)
{
    StartMachine({});
    EXPECT_EQ(RunProgram(), 2989);
    for (const std::string& name : Session().D3D12().Objects.HeldByProgram())
        EXPECT_EQ(name.find("Blob"), std::string::npos) << name << " is still held";
}

INSTANTIATE_TEST_SUITE_P(Shaders, ShaderFailures, testing::ValuesIn(Cases), TestSupport::PrintedName());

} // namespace
