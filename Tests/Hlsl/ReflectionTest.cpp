// What the bytecode tells about itself: signatures and their registers, and the resources the
// entry point really reads, at their registers and spaces.
#include "Tests/Hlsl/HlslTestSupport.h"

namespace {

using Hlsl::ResourceKind;
using Hlsl::SystemValue;

Hlsl::Reflection ReflectOrFail(const std::string& source, const char* entry, const char* target)
{
    std::vector<uint8_t> bytecode = HlslTest::CompileOrFail(source, entry, target);
    Hlsl::Reflection info;
    std::string error;
    EXPECT_TRUE(Hlsl::Reflect(bytecode, info, error)) << error;
    std::unique_ptr<Hlsl::Program> program = Hlsl::Program::Load(bytecode, error);
    EXPECT_TRUE(program) << error;
    if (program) { // the loaded program says the same
        EXPECT_EQ(program->GetReflection().Bindings.size(), info.Bindings.size());
    }
    return info;
}

void ExpectElement(const Hlsl::SignatureElement& e, const char* name, uint32_t index, uint32_t reg, uint32_t components,
                   SystemValue system)
{
    EXPECT_EQ(e.SemanticName, name);
    EXPECT_EQ(e.SemanticIndex, index) << name;
    EXPECT_EQ(e.Register, reg) << name;
    EXPECT_EQ(e.ComponentCount, components) << name;
    EXPECT_EQ(e.System, system) << name;
}

void ExpectBinding(const Hlsl::ResourceBinding& b, ResourceKind kind, uint32_t reg, uint32_t space, const char* name)
{
    EXPECT_EQ(b.Kind, kind) << name;
    EXPECT_EQ(b.Register, reg) << name;
    EXPECT_EQ(b.Space, space) << name;
    EXPECT_EQ(b.Name, name);
}

TEST(Reflection, ExampleVertexShader)
{
    Hlsl::Reflection info = ReflectOrFail(HlslTest::ProgramShaders(), "main_vs", "vs_5_1");
    EXPECT_EQ(info.ShaderStage, Hlsl::Stage::Vertex);
    ASSERT_EQ(info.Inputs.size(), 3u);
    ExpectElement(info.Inputs[0], "Position", 0, 0, 3, SystemValue::None);
    ExpectElement(info.Inputs[1], "UV", 0, 1, 2, SystemValue::None);
    ExpectElement(info.Inputs[2], "Color", 0, 2, 4, SystemValue::None);
    ASSERT_EQ(info.Outputs.size(), 3u);
    ExpectElement(info.Outputs[0], "SV_Position", 0, 0, 4, SystemValue::Position);
    ExpectElement(info.Outputs[1], "UV", 0, 1, 2, SystemValue::None);
    ExpectElement(info.Outputs[2], "Color", 0, 2, 4, SystemValue::None);
    ASSERT_EQ(info.Bindings.size(), 1u) << "the texture and sampler are the pixel shader's";
    ExpectBinding(info.Bindings[0], ResourceKind::ConstantBuffer, 0, 0, "ItemConstants");
    EXPECT_EQ(info.ConstantBufferBytes(0, 0), 16u);
    EXPECT_EQ(info.ConstantBufferBytes(1, 0), 0u);
}

TEST(Reflection, ExamplePixelShader)
{
    Hlsl::Reflection info = ReflectOrFail(HlslTest::ProgramShaders(), "main_ps", "ps_5_1");
    EXPECT_EQ(info.ShaderStage, Hlsl::Stage::Pixel);
    ASSERT_EQ(info.Inputs.size(), 3u);
    ExpectElement(info.Inputs[0], "SV_Position", 0, 0, 4, SystemValue::Position);
    ASSERT_EQ(info.Outputs.size(), 1u);
    ExpectElement(info.Outputs[0], "SV_Target", 0, 0, 4, SystemValue::Target);
    ASSERT_EQ(info.Bindings.size(), 2u) << "the constant buffer is only the vertex shader's";
    ExpectBinding(info.Bindings[0], ResourceKind::Texture, 0, 0, "Checkerboard");
    ExpectBinding(info.Bindings[1], ResourceKind::Sampler, 0, 0, "PointSampler");
}

TEST(Reflection, SemanticNamesKeepTheirSpellingAndSplitOffTheIndex)
{
    Hlsl::Reflection info = ReflectOrFail(
        "struct In { float4 P : sv_position; float2 T : TEXCOORD3; float C : Color12; };\n"
        "struct Out { float4 A : SV_Target1; float B : sv_target; };\n"
        "Out main(In i) { Out o; o.A = i.P; o.B = i.C + i.T.x; return o; }",
        "main", "ps_5_1");
    ASSERT_EQ(info.Inputs.size(), 3u);
    ExpectElement(info.Inputs[0], "sv_position", 0, 0, 4, SystemValue::Position);
    ExpectElement(info.Inputs[1], "TEXCOORD", 3, 1, 2, SystemValue::None);
    ExpectElement(info.Inputs[2], "Color", 12, 2, 1, SystemValue::None);
    ASSERT_EQ(info.Outputs.size(), 2u);
    ExpectElement(info.Outputs[0], "SV_Target", 1, 0, 4, SystemValue::Target);
    ExpectElement(info.Outputs[1], "sv_target", 0, 1, 1, SystemValue::Target);
}

TEST(Reflection, NestedStructsAndPlainParametersFlattenInOrder)
{
    Hlsl::Reflection info = ReflectOrFail(
        "struct Inner { float2 U : U; float V : V; };\nstruct Outer { float4 P : P; Inner I; };\n"
        "float4 main(float W : W, Outer o, float3 X : X) : SV_Position { return o.P + o.I.V + W + X.x; }",
        "main", "vs_5_1");
    ASSERT_EQ(info.Inputs.size(), 5u);
    const char* names[] = {"W", "P", "U", "V", "X"};
    uint32_t counts[] = {1, 4, 2, 1, 3};
    for (uint32_t i = 0; i < 5; ++i)
        ExpectElement(info.Inputs[i], names[i], 0, i, counts[i], SystemValue::None);
}

TEST(Reflection, ExplicitRegistersAndSpaces)
{
    Hlsl::Reflection info = ReflectOrFail("cbuffer A : register(b3, space2) { float4 X; float Y; };\n"
                                          "Texture2D T : register(t5, space1);\nSamplerState S : register(s7);\n"
                                          "float4 main(float4 p : P) : SV_Target { return T.Sample(S, p.xy) * X * Y; }",
                                          "main", "ps_5_1");
    ASSERT_EQ(info.Bindings.size(), 3u);
    ExpectBinding(info.Bindings[0], ResourceKind::ConstantBuffer, 3, 2, "A");
    ExpectBinding(info.Bindings[1], ResourceKind::Texture, 5, 1, "T");
    ExpectBinding(info.Bindings[2], ResourceKind::Sampler, 7, 0, "S");
    EXPECT_EQ(info.ConstantBufferBytes(3, 2), 32u);
    EXPECT_EQ(info.ConstantBufferBytes(3, 0), 0u);
}

TEST(Reflection, UnboundResourcesTakeTheLowestFreeRegisterInDeclarationOrder)
{
    Hlsl::Reflection info = ReflectOrFail(
        "Texture2D A; Texture2D Unused; Texture2D B : register(t0); Texture2D C; Texture2D D : register(t1, space3);\n"
        "SamplerState S;\ncbuffer K { float k; }; cbuffer L : register(b0) { float l; };\n"
        "float4 main(float4 p : P) : SV_Target\n"
        "{ return (A.Sample(S, p.xy) + B.Sample(S, p.xy) + C.Sample(S, p.xy) + D.Sample(S, p.xy)) * k * l; }",
        "main", "ps_5_1");
    ASSERT_EQ(info.Bindings.size(), 7u);
    ExpectBinding(info.Bindings[0], ResourceKind::ConstantBuffer, 0, 0, "L");
    ExpectBinding(info.Bindings[1], ResourceKind::ConstantBuffer, 1, 0, "K");
    ExpectBinding(info.Bindings[2], ResourceKind::Texture, 0, 0, "B");
    ExpectBinding(info.Bindings[3], ResourceKind::Texture, 1, 3, "D");
    ExpectBinding(info.Bindings[4], ResourceKind::Texture, 1, 0, "A");
    ExpectBinding(info.Bindings[5], ResourceKind::Texture, 2, 0, "C");
    ExpectBinding(info.Bindings[6], ResourceKind::Sampler, 0, 0, "S");
}

TEST(Reflection, ResourcesOnlyDeadCodeReadsAreNotBound)
{
    Hlsl::Reflection info = ReflectOrFail(
        "cbuffer K : register(b2) { float4x4 M; float F; };\nTexture2D T; SamplerState S;\n"
        "float4 main(float4 p : P) : SV_Target\n"
        "{ float4 unused = mul(p, M) + T.Sample(S, p.xy); float4 r = p; if (p.x > 0) r = p * 2; return r; }",
        "main", "ps_5_1");
    EXPECT_TRUE(info.Bindings.empty());
}

TEST(Reflection, ConstantBufferSizesRoundUpToWholeRegisters)
{
    Hlsl::Reflection info = ReflectOrFail(
        "cbuffer A : register(b0) { float4x4 M; float F; };\ncbuffer B : register(b1) { float2 X; float3 Y; };\n"
        "float4 main(float4 p : P) : SV_Position { return mul(p, M) * F + X.x + Y.z; }",
        "main", "vs_5_1");
    EXPECT_EQ(info.ConstantBufferBytes(0, 0), 80u); // 64 for the matrix, F in a fifth register
    EXPECT_EQ(info.ConstantBufferBytes(1, 0), 32u); // Y cannot straddle, so it starts the second
}

}
