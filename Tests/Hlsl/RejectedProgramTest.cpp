// Programs outside the subset or simply wrong, with the exact messages and positions expected.
#include "Tests/Hlsl/HlslTestSupport.h"

namespace {

struct RejectedCase {
    const char* Name;
    const char* Source;
    const char* Messages;
    const char* Target = "ps_5_1";
    const char* Entry = "main";
};

void PrintTo(const RejectedCase& c, std::ostream* out)
{
    *out << c.Name;
}

#define PS "float4 main(float4 a : A) : SV_Target "

const RejectedCase Cases[] = {
    {"Include", "#include \"x.hlsl\"\n",
     "t.hlsl(1,1): error: #include is not supported: no include handler is available\n"},
    {"Define", "float4 x;\n  #define X 1\n", "t.hlsl(2,3): error: preprocessor directive '#define' is not supported\n"},
    {"If", "# if 0\n", "t.hlsl(1,1): error: preprocessor directive '#if' is not supported\n"},
    {"OtherTarget", PS "{ return a; }",
     "t.hlsl(1,1): error: unsupported target 'vs_5_0'; the targets are vs_5_1 and ps_5_1\n", "vs_5_0"},
    {"MissingEntryPoint", PS "{ return a; }", "t.hlsl(1,1): error: entry point 'main_ps' not found\n", "ps_5_1",
     "main_ps"},
    {"ForLoop", PS "{\n  for (;;) {}\n  return a;\n}", "t.hlsl(2,3): error: 'for' loops are not supported\n"},
    {"WhileLoop", PS "{ while (true) {} return a; }", "t.hlsl(1,41): error: 'while' loops are not supported\n"},
    {"Discard", PS "{ discard; }", "t.hlsl(1,41): error: 'discard' is not supported\n"},
    {"Modulo", PS "{ return a % 2; }", "t.hlsl(1,50): error: operator '%' is not supported\n"},
    {"Conditional", PS "{ return a ? 1 : 0; }",
     "t.hlsl(1,50): error: the conditional operator '?:' is not supported\n"},
    {"Increment", PS "{ a++; return a; }", "t.hlsl(1,42): error: operator '++' is not supported\n"},
    {"Indexing", PS "{ return a[0]; }", "t.hlsl(1,49): error: indexing is not supported\n"},
    {"OtherTexture", "Texture3D T;", "t.hlsl(1,1): error: type 'Texture3D' is not supported\n"},
    {"OtherTextureMethod", "Texture2D T; SamplerState S;\n" PS "{ return T.SampleLevel(S, a.xy, 0); }",
     "t.hlsl(2,50): error: method 'Texture2D.SampleLevel' is not supported\n"},
    {"SampleInVertexShader",
     "Texture2D T; SamplerState S;\nfloat4 main(float4 a : A) : SV_Position { return T.Sample(S, a.xy); }",
     "t.hlsl(2,52): error: 'Sample' is only available in pixel shaders\n", "vs_5_1"},
    {"UnsupportedIntrinsic", PS "{ return pow(a, 2); }", "t.hlsl(1,48): error: intrinsic 'pow' is not supported\n"},
    {"UnknownFunction", PS "{ return foo(a); }", "t.hlsl(1,48): error: unknown function 'foo'\n"},
    {"GlobalVariable", "float g;", "t.hlsl(1,7): error: global variables outside a cbuffer are not supported\n"},
    {"Recursion", "float F(float x) { return F(x); }\n" PS "{ return F(a.x); }",
     "t.hlsl(1,27): error: recursive call to 'F' is not supported\n"},
    {"CallBeforeDeclaration",
     "float F(float x) { return G(x); }\nfloat G(float x) { return x; }\n" PS "{ return F(a.x); }",
     "t.hlsl(1,27): error: function 'G' is called before it is declared\n"},
    {"MissingReturnPath", "float F(float x) { if (x > 0) return 1; }\n" PS "{ return F(a.x); }",
     "t.hlsl(1,7): error: 'F': not all control paths return a value\n"},
    {"WrongArgumentCount", "float F(float x) { return x; }\n" PS "{ return F(a.x, 1) + dot(a); }",
     "t.hlsl(2,48): error: 'F' takes 1 argument, not 2\nt.hlsl(2,60): error: 'dot' takes 2 arguments, not 1\n"},
    {"UndeclaredIdentifiersAreEachReported", PS "{ return x + y * z; }",
     "t.hlsl(1,48): error: undeclared identifier 'x'\nt.hlsl(1,52): error: undeclared identifier 'y'\n"
     "t.hlsl(1,56): error: undeclared identifier 'z'\n"},
    {"ErrorsInSeveralFunctions", "float F() { return q; }\nfloat G() { return r; }\n" PS "{ return a; }",
     "t.hlsl(1,20): error: undeclared identifier 'q'\nt.hlsl(2,20): error: undeclared identifier 'r'\n"},
    {"NoCascadeFromAnUnknownType", PS "{ Foo f = 1; float4 v = f + a; return v; }",
     "t.hlsl(1,41): error: unknown type 'Foo'\n"},
    {"InvalidSwizzle", PS "{ float3 v = a.xq; return 1; }", "t.hlsl(1,54): error: invalid swizzle 'xq' on 'float4'\n"},
    {"RepeatedWriteMask", PS "{ a.xx = 1; return a; }",
     "t.hlsl(1,43): error: swizzle 'xx' repeats a component and cannot be assigned to\n"},
    {"AssignToConstantBuffer", "cbuffer C { float X; };\n" PS "{ X = 1; return a; }",
     "t.hlsl(2,41): error: cannot assign to global 'X': it is read-only\n"},
    {"AssignToConst", PS "{ const float k = 1; k = 2; return a; }",
     "t.hlsl(1,60): error: cannot assign to const variable 'k'\n"},
    {"Redeclaration", PS "{ float a = 1; float4 v; float4 v; return a; }",
     "t.hlsl(1,47): error: 'a' is already declared in this scope\nt.hlsl(1,71): error: 'v' is already declared in this scope\n"},
    {"ConstructorComponentCount", PS "{ return float4(1, 2, 3); }",
     "t.hlsl(1,48): error: 'float4' needs 4 components, not 3\n"},
    {"WideningConversion", PS "{ float2 v = a.xy; float4 w = v; return w; }",
     "t.hlsl(1,69): error: cannot convert 'float2' to 'float4'\n"},
    {"VectorTimesMatrix", PS "{ float4x4 m; return a * m; }",
     "t.hlsl(1,62): error: operator '*' cannot be applied to 'float4' and 'float4x4'\n"},
    {"VectorCondition", PS "{ if (a) return a; return 0; }",
     "t.hlsl(1,45): error: an if condition must be a scalar, not 'float4'\n"},
    {"ReturnWithoutValue", PS "{ return; }", "t.hlsl(1,41): error: function 'main' must return a value\n"},
    {"VoidReturnsValue", "void main(float4 a : A) { return a; }",
     "t.hlsl(1,27): error: void function 'main' cannot return a value\n"},
    {"MissingParameterSemantic", "float4 main(float4 a) : SV_Target { return a; }",
     "t.hlsl(1,13): error: 'a' has no semantic\n"},
    {"MissingResultSemantic", "struct O { float4 C; };\nO main(float4 a : A) { O o; o.C = a; return o; }",
     "t.hlsl(1,19): error: 'main.C' has no semantic\n"},
    {"PixelOutputNotTarget", "float4 main(float4 a : A) : COLOR0 { return a; }",
     "t.hlsl(1,29): error: pixel shader outputs must be SV_Target, not 'COLOR0'\n"},
    {"TargetAsVertexOutput", "float4 main(float4 a : A) : SV_Target { return a; }",
     "t.hlsl(1,29): error: SV_Target is only a pixel shader output\n", "vs_5_1"},
    {"DuplicateSemantic", "float4 main(float4 a : Color, float4 b : COLOR0) : SV_Target { return a; }",
     "t.hlsl(1,42): error: semantic 'COLOR0' is used twice\n"},
    {"UnsupportedSystemValue", "float4 main(float4 a : SV_VertexID) : SV_Target { return a; }",
     "t.hlsl(1,24): error: system value 'SV_VertexID' is not supported\n"},
    {"IntegerSignature", "float4 main(int4 a : A) : SV_Target { return a; }",
     "t.hlsl(1,13): error: 'a' must be of a float type to be in a signature\n"},
    {"WrongRegisterClass", "Texture2D T : register(b0);", "t.hlsl(1,15): error: 'T' needs a 't' register, not 'b'\n"},
    {"RegisterTakenTwice",
     "Texture2D T : register(t1); Texture2D U : register(t1); SamplerState S;\n" PS
     "{ return T.Sample(S, a.xy) + U.Sample(S, a.xy); }",
     "t.hlsl(1,43): error: register t1, space0 is taken by both 'T' and 'U'\n"},
    {"MissingSemicolon", PS "{ return a }", "t.hlsl(1,50): error: expected ';' but found '}'\n"},
    {"UnexpectedEnd", PS "{ return a;", "t.hlsl(1,50): error: expected '}' but found end of file\n"},
    {"UnterminatedComment", PS "{ return 1; /* never ends", "t.hlsl(1,51): error: unterminated comment\n"},
    {"StrayCharacter", PS "{ return a @ 1; }", "t.hlsl(1,50): error: unexpected character '@'\n"},
    {"ControlByte", PS "{ return a \x01; }", "t.hlsl(1,50): error: unexpected byte 0x01\n"},
    {"LiteralTooLarge", PS "{ return 99999999999; }", "t.hlsl(1,48): error: integer literal is too large\n"},
    {"OutParameter", "float4 main(out float4 a : A) : SV_Target { return 1; }",
     "t.hlsl(1,13): error: 'out' parameters are not supported\n"},
    {"ArrayVariable", PS "{ float v[4]; return a; }", "t.hlsl(1,48): error: arrays are not supported\n"},
    {"StructInConstantBuffer", "struct S { float X; };\ncbuffer C { S s; };",
     "t.hlsl(2,13): error: constant buffer members of type 'S' are not supported\n"},
    {"DeepNesting",
     PS
     "{ return ((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((a)))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))); }",
     "t.hlsl(1,79): error: nesting is too deep\n"},
};

class Rejected : public testing::TestWithParam<RejectedCase> {};

TEST_P(Rejected, ReportsExactlyTheseMessages)
{
    const RejectedCase& c = GetParam();
    Hlsl::CompileResult result = Hlsl::Compile(c.Source, "t.hlsl", c.Entry, c.Target);
    EXPECT_FALSE(result.Succeeded);
    EXPECT_TRUE(result.Bytecode.empty());
    EXPECT_EQ(result.Messages, c.Messages);
}

INSTANTIATE_TEST_SUITE_P(Programs, Rejected, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<RejectedCase>& info) { return std::string(info.param.Name); });

TEST(Diagnostics, WarnsOfImplicitTruncationAndStillCompiles)
{
    Hlsl::CompileResult result = Hlsl::Compile(PS "{\n  float3 v = a;\n  return float4(v, 1);\n}", "w.hlsl", "main",
                                               "ps_5_1");
    EXPECT_TRUE(result.Succeeded);
    EXPECT_EQ(result.Messages, "w.hlsl(2,14): warning: implicit truncation of vector type\n");
}

TEST(Diagnostics, StopsAfterABoundedNumberOfErrors)
{
    std::string body;
    for (int i = 0; i < 100; ++i)
        body += " x" + std::to_string(i) + " = 1;";
    Hlsl::CompileResult result = Hlsl::Compile(PS "{" + body + " return a; }", "t.hlsl", "main", "ps_5_1");
    EXPECT_FALSE(result.Succeeded);
    size_t lines = std::count(result.Messages.begin(), result.Messages.end(), '\n');
    EXPECT_EQ(lines, 21u); // 20 errors, then the line that stops
    EXPECT_NE(result.Messages.find("error: too many errors, stopping\n"), std::string::npos);
}

TEST(Diagnostics, BoundsExpressionDepthWithoutParentheses)
{
    std::string sum = "a";
    for (int i = 0; i < 5000; ++i)
        sum += " + a";
    Hlsl::CompileResult result = Hlsl::Compile(PS "{ return " + sum + "; }", "t.hlsl", "main", "ps_5_1");
    EXPECT_FALSE(result.Succeeded);
    EXPECT_NE(result.Messages.find("error: expression is too deeply nested"), std::string::npos) << result.Messages;
}

TEST(Diagnostics, BoundsTheSizeOfInlinedCode)
{
    // Each function calls the previous one twice: 2^8 copies of a large body.
    std::string source = "float F0(float x) { return x * x + x * x + x * x + x * x + x * x + x * x + x * x; }\n";
    for (int i = 1; i <= 8; ++i)
        source += "float F" + std::to_string(i) + "(float x) { return F" + std::to_string(i - 1) + "(x) + F" +
                  std::to_string(i - 1) + "(x + 1); }\n";
    Hlsl::CompileResult within = Hlsl::Compile(source + PS "{ return F7(a.x); }", "t.hlsl", "main", "ps_5_1");
    EXPECT_TRUE(within.Succeeded) << within.Messages;
    Hlsl::CompileResult deep = Hlsl::Compile(source + PS "{ return F8(a.x); }", "t.hlsl", "main", "ps_5_1");
    EXPECT_FALSE(deep.Succeeded);
    EXPECT_NE(deep.Messages.find("error: calls are nested more than 8 deep"), std::string::npos) << deep.Messages;
}

}

namespace {

TEST(Diagnostics, BoundsTheWorkOfInliningEvenWhenItFoldsAway)
{
    // Fifty calls of the previous function, five deep: 50^5 calls, all folding to constants.
    std::string source = "float F0() { return 1; }\n";
    for (int i = 1; i <= 5; ++i) {
        std::string calls = "F";
        calls += std::to_string(i - 1) + "()"; // appended: GCC 12 misreads "F" + a temporary as an overlap
        std::string sum = calls;
        for (int k = 1; k < 50; ++k)
            sum += " + " + calls;
        source += "float F" + std::to_string(i) + "() { return " + sum + "; }\n";
    }
    Hlsl::CompileResult result = Hlsl::Compile(source + PS "{ return F5(); }", "t.hlsl", "main", "ps_5_1");
    EXPECT_FALSE(result.Succeeded);
    EXPECT_NE(result.Messages.find("error: shader is too large"), std::string::npos) << result.Messages;
}

TEST(Diagnostics, BoundsTheSizeOfStructs)
{
    Hlsl::CompileResult result = Hlsl::Compile(
        "struct A { float4x4 a, b, c, d; };\n"
        "struct B { A a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15; };\n"
        "struct C { B b0; B b1; };\n" PS "{ return a; }",
        "t.hlsl", "main", "ps_5_1");
    EXPECT_FALSE(result.Succeeded);
    EXPECT_EQ(result.Messages, "t.hlsl(3,20): error: struct 'C' has more than 1024 components\n");
}

}

namespace {

TEST(Diagnostics, RefusesIdentifiersLongerThanTheBytecodeHolds)
{
    std::string fits(256, 'n'), tooLong(257, 'n');
    EXPECT_TRUE(
        Hlsl::Compile("float4 main(float4 a : " + fits + ") : SV_Target { return a; }", "t.hlsl", "main", "ps_5_1")
            .Succeeded);
    Hlsl::CompileResult result = Hlsl::Compile("float4 main(float4 a : " + tooLong + ") : SV_Target { return a; }",
                                               "t.hlsl", "main", "ps_5_1");
    EXPECT_EQ(result.Messages, "t.hlsl(1,24): error: identifier is longer than 256 characters\n");
}

}

namespace {

TEST(Diagnostics, RefusesASourceLargerThanTheCompilerTakes)
{
    std::string program = PS "{ return a; }\n";
    std::string fits = program + "//" + std::string(Hlsl::MaxSourceBytes - program.size() - 2, 'x');
    Hlsl::CompileResult within = Hlsl::Compile(fits, "t.hlsl", "main", "ps_5_1");
    EXPECT_TRUE(within.Succeeded) << within.Messages;
    Hlsl::CompileResult over = Hlsl::Compile(fits + "x", "t.hlsl", "main", "ps_5_1");
    EXPECT_FALSE(over.Succeeded);
    EXPECT_EQ(over.Messages, "t.hlsl(1,1): error: the source is " + std::to_string(Hlsl::MaxSourceBytes + 1) +
                                 " bytes; the compiler takes at most " + std::to_string(Hlsl::MaxSourceBytes) + "\n");
}

TEST(Diagnostics, RefusesASourceOfMoreTokensThanTheCompilerTakes)
{
    const size_t maxTokens = size_t{1} << 19;
    std::string program = PS "{ return a; }\n"; // 15 tokens
    std::string fits = program + std::string(maxTokens - 15, ';');
    Hlsl::CompileResult within = Hlsl::Compile(fits, "t.hlsl", "main", "ps_5_1");
    EXPECT_TRUE(within.Succeeded) << within.Messages;
    Hlsl::CompileResult over = Hlsl::Compile(fits + ";", "t.hlsl", "main", "ps_5_1");
    EXPECT_EQ(over.Messages, "t.hlsl(2," + std::to_string(maxTokens - 15 + 1) + "): error: the source has more than " +
                                 std::to_string(maxTokens) + " tokens\n");
}

}
