// Programs of the subset, each run over one or more lanes, against values worked out by hand.
#include "Tests/Hlsl/HlslTestSupport.h"

#include <cmath>
#include <limits>

namespace {

using HlslTest::CompileOrFail;
using HlslTest::RunLanes;

struct Lane {
    std::vector<float> Inputs;  // 4 per input register
    std::vector<float> Outputs; // 4 per output register
};

struct AcceptedCase {
    const char* Name;
    const char* Target;
    const char* Source; // entry point "main"
    std::vector<Lane> Lanes;
};

void PrintTo(const AcceptedCase& c, std::ostream* out)
{
    *out << c.Name;
}

// Most cases are pixel shaders of two float4 inputs, a (register 0) and b (register 1).
#define PS_AB "float4 main(float4 a : A, float4 b : B) : SV_Target\n"

const float NaN = std::numeric_limits<float>::quiet_NaN();

const AcceptedCase Cases[] = {
    {"Literals",
     "ps_5_1",
     PS_AB "{ return float4(1, 1.5, .5, 2.0f); }",
     {{{0, 0, 0, 0, 0, 0, 0, 0}, {1, 1.5f, 0.5f, 2}}}},
    {"CommentsAreIgnored",
     "ps_5_1",
     "// a line comment\n/* a block\n comment */ float4 main(float4 a : A, /* inline */ float4 b : B) : SV_Target\n"
     "{ return a; // trailing\n}",
     {{{1, 2, 3, 4, 0, 0, 0, 0}, {1, 2, 3, 4}}}},
    {"Precedence", "ps_5_1", PS_AB "{ return a.x + a.y * a.z - a.w / 2; }", {{{1, 2, 3, 4, 0, 0, 0, 0}, {5, 5, 5, 5}}}},
    {"UnaryMinusAndSwizzleRead",
     "ps_5_1",
     PS_AB "{ return -a.wzyx + +b.rrgg; }",
     {{{1, 2, 3, 4, 10, 20, 0, 0}, {6, 7, 18, 19}}}},
    {"SwizzleWriteMask",
     "ps_5_1",
     PS_AB "{ float4 v = a; v.xz = b.yx; return v; }",
     {{{1, 2, 3, 4, 5, 6, 7, 8}, {6, 2, 5, 4}}}},
    {"SwizzleSwapReadsOldValues",
     "ps_5_1",
     PS_AB "{ float4 v = a; v.xy = v.yx; v.zw = v.wz; return v; }",
     {{{1, 2, 3, 4, 0, 0, 0, 0}, {2, 1, 4, 3}}}},
    {"CompoundAssignments",
     "ps_5_1",
     PS_AB "{ float4 v = a; v += b; v *= 2; v -= 1; v /= 4; v.x += 10; return v; }",
     {{{1, 2, 3, 4, 5, 6, 7, 8}, {12.75f, 3.75f, 4.75f, 5.75f}}}},
    {"ConstructorsAndSplats",
     "ps_5_1",
     PS_AB "{ float2 p = 2 * a.yy; return float4(a.x, p, 1) + 0.5; }",
     {{{1, 2, 3, 4, 0, 0, 0, 0}, {1.5f, 4.5f, 4.5f, 1.5f}}}},
    {"ScalarSplatConstructor",
     "ps_5_1",
     PS_AB "{ float3 v = float3(a.z, a.z, a.z) * float3(1, 2, 3); return float4(v, float1(a.w)); }",
     {{{0, 0, 2, 7, 0, 0, 0, 0}, {2, 4, 6, 7}}}},
    {"MultipleDeclaratorsAndConst",
     "ps_5_1",
     PS_AB "{ const float k = 2; float x = a.x * k, y = x + 1; return float4(x, y, k, 0); }",
     {{{3, 0, 0, 0, 0, 0, 0, 0}, {6, 7, 2, 0}}}},
    {"UninitialisedLocalIsZero",
     "ps_5_1",
     PS_AB "{ float4 v; v.y = a.x; return v; }",
     {{{3, 0, 0, 0, 0, 0, 0, 0}, {0, 3, 0, 0}}}},
    {"IfElseUnderLaneMasks",
     "ps_5_1",
     PS_AB "{ float4 r = 0; if (a.x > 0) r = b; else r = -b; return r; }",
     {{{1, 0, 0, 0, 1, 2, 3, 4}, {1, 2, 3, 4}}, {{-1, 0, 0, 0, 1, 2, 3, 4}, {-1, -2, -3, -4}}}},
    {"ReturnsInsideBranches",
     "ps_5_1",
     PS_AB
     "{ if (a.x > 2) return float4(1, 1, 1, 1); if (a.x > 1) return float4(2, 2, 2, 2); return float4(3, 3, 3, 3); }",
     {{{3, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1}},
      {{1.5f, 0, 0, 0, 0, 0, 0, 0}, {2, 2, 2, 2}},
      {{0, 0, 0, 0, 0, 0, 0, 0}, {3, 3, 3, 3}}}},
    {"NestedBranchesWithReturnThenStores",
     "ps_5_1",
     PS_AB "{\n float4 r = float4(0, 0, 0, 0);\n if (a.x > 0) { if (a.y > 0) return float4(1, 0, 0, 0); r.x = 5; }\n"
           " else { r.z = 9; }\n r.y = 7;\n return r;\n}",
     {{{1, 1, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0}},
      {{1, -1, 0, 0, 0, 0, 0, 0}, {5, 7, 0, 0}},
      {{-1, 1, 0, 0, 0, 0, 0, 0}, {0, 7, 9, 0}}}},
    {"BothBranchesReturn",
     "ps_5_1",
     PS_AB "{ if (a.x < 0) { return -a; } else { return a * 2; } }",
     {{{-1, 2, 0, 0, 0, 0, 0, 0}, {1, -2, 0, 0}}, {{1, 2, 0, 0, 0, 0, 0, 0}, {2, 4, 0, 0}}}},
    {"ComparisonsAndLogic",
     "ps_5_1",
     PS_AB "{ bool p = a.x < a.y && !(a.z == a.w); bool q = a.x >= a.y || a.z != a.z;\n"
           " return float4(p, q, a.x <= 1, a.y > 1); }",
     {{{1, 2, 3, 4, 0, 0, 0, 0}, {1, 0, 1, 1}}, {{2, 1, 3, 3, 0, 0, 0, 0}, {0, 1, 0, 0}}}},
    {"VectorComparisonIsPerComponent", "ps_5_1", PS_AB "{ return a < b; }", {{{1, 5, 3, 0, 2, 4, 3, 1}, {1, 0, 0, 1}}}},
    {"IntegerArithmetic",
     "ps_5_1",
     PS_AB "{ int i = 7; int j = -2; uint u = 10u; return float4(i / j, i * j, u / 3u, i - j); }",
     {{{0, 0, 0, 0, 0, 0, 0, 0}, {-3, -14, 3, 9}}}},
    {"IntegerDivisionByZeroIsDefined",
     "ps_5_1",
     PS_AB "{ int z = int(a.x) - 1; return float4(7 / z, 7u / uint(z), -7 / z, 1); }",
     {{{1, 0, 0, 0, 0, 0, 0, 0}, {-1, 4294967296.0f, -1, 1}}}},
    {"FloatToIntegerConversions",
     "ps_5_1",
     PS_AB "{ int i = a.x; return float4(i, int(-2.7), uint(a.y), (int)a.z); }",
     {{{3.9f, -5, 2.5f, 0, 0, 0, 0, 0}, {3, -2, 0, 2}},
      {{NaN, 1e20f, -1e20f, 0, 0, 0, 0, 0}, {0, -2, 4294967296.0f, -2147483648.0f}}}},
    {"BoolConversions",
     "ps_5_1",
     PS_AB "{ bool t = a.x; bool f = a.y; int n = true; return float4(t, f, n + t, !a.x); }",
     {{{0.5f, -0.0f, 0, 0, 0, 0, 0, 0}, {1, 0, 2, 0}}}},
    {"SaturateClampMinMaxAbs",
     "ps_5_1",
     PS_AB "{ return float4(saturate(a.x), clamp(a.y, -1, 1), min(a.z, b.z) + max(a.w, b.w), abs(a.x)); }",
     {{{-0.5f, 5, 3, 4, 0, 0, 2, 9}, {0, 1, 11, 0.5f}}, {{1.5f, -3, 1, 1, 0, 0, 2, 0}, {1, -1, 2, 1.5f}}}},
    {"FracFloorSqrtSinCos",
     "ps_5_1",
     PS_AB "{ return float4(frac(a.x), floor(a.x), sqrt(a.y), sin(a.z) + cos(a.z)); }",
     {{{-1.25f, 16, 0, 0, 0, 0, 0, 0}, {0.75f, -2, 4, 1}}}},
    {"DotLengthNormalizeLerp",
     "ps_5_1",
     PS_AB "{ return float4(dot(a.xyz, b.xyz), length(a.xy), normalize(float3(3, 0, 4)).z, lerp(2, 4, a.w)); }",
     {{{3, 4, 1, 0.25f, 1, 2, 3, 0}, {14, 5, 0.8f, 2.5f}}}},
    {"IntegerIntrinsics",
     "ps_5_1",
     PS_AB "{ int i = -5; uint u = 3u; return float4(abs(i), min(i, 2), max(u, 7u), clamp(i, -2, 2)); }",
     {{{0, 0, 0, 0, 0, 0, 0, 0}, {5, -5, 7, -2}}}},
    {"NaNHandling",
     "ps_5_1",
     PS_AB "{ float z = a.x - a.x; float n = z / z; return float4(min(n, 1), max(2, n), saturate(n), n != n); }",
     {{{1, 0, 0, 0, 0, 0, 0, 0}, {1, 2, 0, 1}}}},
    {"MulVectorMatrix",
     "ps_5_1",
     PS_AB "{ float2x2 m = float2x2(1, 2, 3, 4); float2 v = a.xy; return float4(mul(v, m), mul(m, v)); }",
     {{{5, 6, 0, 0, 0, 0, 0, 0}, {23, 34, 17, 39}}}},
    {"MulMatrixMatrixAndScalar",
     "ps_5_1",
     PS_AB "{ float2x2 m = float2x2(float2(1, 2), float2(3, 4)); float2x2 p = mul(m, m); float2x2 s = mul(2, m);\n"
           " return float4(p) - float4(s); }",
     {{{0, 0, 0, 0, 0, 0, 0, 0}, {7 - 2, 10 - 4, 15 - 6, 22 - 8}}}},
    {"MatrixArithmeticIsPerElement",
     "ps_5_1",
     PS_AB "{ float2x2 m = float2x2(a); float2x2 n = m * m + 1; return float4(n); }",
     {{{1, 2, 3, 4, 0, 0, 0, 0}, {2, 5, 10, 17}}}},
    {"FunctionsAreCalledByValue",
     "ps_5_1",
     "float Twice(float x) { x = x * 2; return x; }\n" PS_AB
     "{ float y = a.x; float z = Twice(y); return float4(y, z, Twice(Twice(a.y)), 0); }",
     {{{1, 2, 0, 0, 0, 0, 0, 0}, {1, 2, 8, 0}}}},
    {"FunctionWithReturnsCalledUnderMask",
     "ps_5_1",
     "float Sign(float x) { if (x < 0) return -1; return 1; }\n"
     "void Nothing(float x) { x = 1; return; }\n" PS_AB
     "{ float4 r = 0; Nothing(r.x); if (a.y > 0) r.x = Sign(a.x); return r; }",
     {{{-3, 1, 0, 0, 0, 0, 0, 0}, {-1, 0, 0, 0}},
      {{3, 1, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0}},
      {{3, -1, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}}}},
    {"StructLocalsAndCastFromZero",
     "ps_5_1",
     "struct S { float2 V; float F; };\n" PS_AB
     "{ S s = (S)0; s.V = a.xy; s.F = 3; S t = s; t.V.y = 9; return float4(s.V, s.F, t.V.y); }",
     {{{1, 2, 0, 0, 0, 0, 0, 0}, {1, 2, 3, 9}}}},
    {"ImplicitTruncationCompiles",
     "ps_5_1",
     PS_AB "{ float3 v = a; return float4(v, 1); }",
     {{{1, 2, 3, 4, 0, 0, 0, 0}, {1, 2, 3, 1}}}},
    {"ConstantBufferPacking",
     "ps_5_1",
     "cbuffer C : register(b0) { float A; float3 B; float2 C2; float2 D; float E; float2 X; float3 Y; };\n" PS_AB
     "{ return float4(A + B.z, D.y, E, Y.x + X.y); }",
     // A@0 B@4 C2@16 D@24 E@32 X@36 Y@48 (X ends at 44, Y would straddle): floats are offset/4 + 1
     {{{0, 0, 0, 0, 0, 0, 0, 0}, {1 + 4, 8, 9, 13 + 11}}}},
    {"ConstantBufferMatricesColumnMajorByDefault",
     "ps_5_1",
     "cbuffer M : register(b0) { float4x4 Cm; row_major float4x4 Rm; column_major float2x3 Small; };\n" PS_AB
     "{ return float4(mul(float4(1, 0, 0, 0), Cm).y, mul(float4(1, 0, 0, 0), Rm).y, mul(Small, float3(0, 0, 1)).y, 0); }",
     // Cm(r,c) at c*16+r*4, Rm(r,c) at 64+r*16+c*4, Small(r,c) at 128+c*16+r*4; floats are offset/4 + 1
     {{{0, 0, 0, 0, 0, 0, 0, 0}, {5, 18, 42, 0}}}},
    {"ConstantBufferIntegersAndBools",
     "ps_5_1",
     "cbuffer W : register(b1) { bool Z; int I; uint U; bool T; };\n" PS_AB "{ return float4(Z, I, U, T); }",
     // b1 holds the words 0, 1, 2, 3: a bool is true when its word is not zero
     {{{0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 2, 1}}}},
    {"SampleInPixelShader",
     "ps_5_1",
     "Texture2D T : register(t2); SamplerState S : register(s1);\n" PS_AB "{ return T.Sample(S, a.xy) * b; }",
     {{{0.25f, 0.5f, 0, 0, 2, 4, 1, 3}, {0.5f, 2, 12, 3}}}},
    // A sample writes four values at once; each of its channels must reach the output it is
    // copied to, whichever other outputs and computations surround it.
    {"SampledColourIsTheFirstOfTwoTargets",
     "ps_5_1",
     "Texture2D T : register(t2); SamplerState S : register(s1);\n"
     "struct Out { float4 C : SV_Target0; float4 D : SV_Target1; };\n"
     "Out main(float4 a : A) { Out o; o.C = T.Sample(S, a.xy * 4); o.D = float4(a.zw, 0, 1); return o; }",
     {{{0.25f, 0.5f, 3, 4}, {1, 2, 12, 1, 3, 4, 0, 1}}}},
    {"OneSampledChannelAmongConstants",
     "ps_5_1",
     "Texture2D T : register(t2); SamplerState S : register(s1);\n" PS_AB
     "{ return float4(0, T.Sample(S, a.xy * 4).y, 0, 1); }",
     {{{0.25f, 0.5f, 0, 0, 0, 0, 0, 0}, {0, 2, 0, 1}}}},
    {"SampledChannelsSwizzled",
     "ps_5_1",
     "Texture2D T : register(t2); SamplerState S : register(s1);\n" PS_AB "{ return T.Sample(S, a.xy + b.xy).wzyx; }",
     {{{1, 2, 0, 0, 10, 20, 0, 0}, {1, 12, 22, 11}}}},
    {"SampleCopiedThroughALocalAndAStruct",
     "ps_5_1",
     "Texture2D T : register(t2); SamplerState S : register(s1);\n"
     "struct Out { float4 C0 : SV_Target0; float2 C1 : SV_Target1; float C2 : SV_Target2; };\n"
     "Out main(float4 a : A)\n"
     "{ float4 s = T.Sample(S, a.xy * 2); Out o = (Out)0; Out p; p.C0 = s.zyxw; p.C1 = s.wy; p.C2 = s.x; o = p; return o; }",
     {{{1, 1.5f, 0, 0}, {12, 3, 2, 1, 1, 3, 0, 0, 2, 0, 0, 0}}}},
    {"ChannelsOfTwoSamplesInterleaved",
     "ps_5_1",
     "Texture2D T : register(t2); SamplerState S : register(s1); Texture2D U : register(t4); SamplerState R : "
     "register(s3);\n" PS_AB
     "{ float4 s = T.Sample(S, a.xy * 2); float4 t = U.Sample(R, a.zw - 1); return float4(t.z, s.y, t.w, s.z); }",
     {{{1, 2, 5, 7, 0, 0, 0, 0}, {34, 4, 1, 12}}}},
    {"InnerBlocksShadowNamesUntilTheyEnd",
     "ps_5_1",
     PS_AB
     "{ float x = a.x; float4 r = 0; { float x = 2; r.y = x; { float x = 3; r.z = x; } r.w = x; } r.x = x; return r; }",
     {{{5, 0, 0, 0, 0, 0, 0, 0}, {5, 2, 3, 2}}}},
    {"TwoRenderTargets",
     "ps_5_1",
     "struct Out { float4 C0 : SV_Target0; float2 C1 : SV_Target1; };\n"
     "Out main(float4 a : A) { Out o; o.C0 = a; o.C1 = a.wz; return o; }",
     {{{1, 2, 3, 4}, {1, 2, 3, 4, 4, 3, 0, 0}}}},
};

TEST(ExampleShader, VertexShaderMovesThePositionByTheConstant)
{
    HlslTest::FakeResources resources; // b0: ItemPosition = (1, 2, 3)
    std::vector<uint8_t> bytecode = CompileOrFail(HlslTest::ProgramShaders(), "main_vs", "vs_5_1");
    std::vector<std::vector<float>> out = RunLanes(bytecode, {{1, 2, 3, -9, 0.25f, 0.5f, -9, -9, 5, 6, 7, 8}},
                                                   resources);
    std::vector<float> expected = {2, 4, 6, 1, 0.25f, 0.5f, 0, 0, 5, 6, 7, 8};
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], expected);
}

TEST(ExampleShader, PixelShaderModulatesTheSampleByTheColour)
{
    HlslTest::FakeResources resources; // Sample gives (u, v, 0, 1) for t0, s0
    std::vector<uint8_t> bytecode = CompileOrFail(HlslTest::ProgramShaders(), "main_ps", "ps_5_1");
    std::vector<std::vector<float>> out = RunLanes(
        bytecode, {{0, 0, 0, 0, 0.25f, 0.5f, 0, 0, 2, 3, 4, 0.5f}, {0, 0, 0, 0, 1, 2, 0, 0, 1, 1, 1, 1}}, resources);
    std::vector<std::vector<float>> expected = {{0.5f, 1.5f, 0, 0.5f}, {1, 2, 0, 1}};
    EXPECT_EQ(out, expected);
    EXPECT_EQ(resources.SampleCalls, 1) << "one Sample call serves every lane";
}

TEST(LargePrograms, EveryOneOfManyLocalsIsFoundByName)
{
    HlslTest::FakeResources resources;
    std::vector<uint8_t> bytecode = CompileOrFail(HlslTest::ManyLocals(20000), "main", "ps_5_1");
    std::vector<std::vector<float>> out = RunLanes(bytecode, {{0.5f, 0, 0, 0}}, resources);
    std::vector<std::vector<float>> expected = {{20000.5f - 1, 0, 0, 1}};
    EXPECT_EQ(out, expected);
}

class Accepted : public testing::TestWithParam<AcceptedCase> {};

TEST_P(Accepted, ComputesTheExpectedValues)
{
    const AcceptedCase& c = GetParam();
    std::vector<uint8_t> bytecode = CompileOrFail(c.Source, "main", c.Target);
    HlslTest::FakeResources resources;
    std::vector<std::vector<float>> inputs;
    for (const Lane& lane : c.Lanes)
        inputs.push_back(lane.Inputs);
    std::vector<std::vector<float>> outputs = RunLanes(bytecode, inputs, resources);
    ASSERT_EQ(outputs.size(), c.Lanes.size());
    for (size_t lane = 0; lane < c.Lanes.size(); ++lane) {
        ASSERT_EQ(outputs[lane].size(), c.Lanes[lane].Outputs.size()) << "lane " << lane;
        for (size_t k = 0; k < outputs[lane].size(); ++k)
            EXPECT_EQ(outputs[lane][k], c.Lanes[lane].Outputs[k]) << "lane " << lane << " output " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, Accepted, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<AcceptedCase>& info) { return std::string(info.param.Name); });

}
