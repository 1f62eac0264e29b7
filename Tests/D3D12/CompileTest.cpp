// D3DCompileFromFile on files of the working directory: the bytecode and its reflection, the
// messages blob with the file named as the program passed it, a missing file, and an #include
// (there is no include handler).
#include "Tests/Support/MachineFixture.h"
#include "Tests/Support/ProgramScene.h"
#include "Tests/Support/ProvokedRules.h"

#include "Simulator/Hlsl/Hlsl.h"

#include <d3dcompiler.h>
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr HRESULT FileNotFound = static_cast<HRESULT>(0x80070002L); // HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)

class CompileTest : public MachineTest {
protected:
    void SetUp() override
    {
        Boot();
        Previous = std::filesystem::current_path();
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        Directory = std::filesystem::temp_directory_path() / ("plainpane-compile-" + name);
        std::filesystem::create_directories(Directory);
        std::filesystem::current_path(Directory);
    }

    void TearDown() override
    {
        std::filesystem::current_path(Previous);
        std::filesystem::remove_all(Directory);
    }

    static void Write(const char* name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }

    HRESULT Compile(const wchar_t* file, const char* entry, const char* target)
    {
        return D3DCompileFromFile(file, nullptr, nullptr, entry, target, 0, 0, &Code, &Messages);
    }

    std::string MessageText() const { return Messages ? static_cast<const char*>(Messages->GetBufferPointer()) : ""; }

    std::filesystem::path Previous;
    std::filesystem::path Directory;
    ID3DBlob* Code = reinterpret_cast<ID3DBlob*>(1);
    ID3DBlob* Messages = reinterpret_cast<ID3DBlob*>(1);
};

TEST_F(CompileTest, TheBytecodeCarriesTheShadersReflection)
{
    std::ifstream demo(SceneTest::DemoShaders(), std::ios::binary);
    Write("shaders.hlsl", std::string(std::istreambuf_iterator<char>(demo), {}));
    ASSERT_EQ(Compile(L"shaders.hlsl", "main_vs", "vs_5_1"), S_OK);
    EXPECT_EQ(Messages, nullptr) << "no messages, no blob";
    ASSERT_NE(Code, nullptr);
    Hlsl::Reflection reflection;
    std::string error;
    ASSERT_TRUE(Hlsl::Reflect({static_cast<const uint8_t*>(Code->GetBufferPointer()), Code->GetBufferSize()},
                              reflection, error))
        << error;
    EXPECT_EQ(reflection.ShaderStage, Hlsl::Stage::Vertex);
    ASSERT_EQ(reflection.Inputs.size(), 3u);
    EXPECT_EQ(reflection.Inputs[2].SemanticName, "Color");
    ASSERT_EQ(reflection.Bindings.size(), 1u);
    EXPECT_EQ(reflection.Bindings[0].Kind, Hlsl::ResourceKind::ConstantBuffer);
}

TEST_F(CompileTest, AMissingFileGivesTheMissingFileErrorAndNoBlob)
{
    EXPECT_EQ(Compile(L"shaders.hlsl", "main_vs", "vs_5_1"), FileNotFound);
    EXPECT_EQ(Code, nullptr);
    EXPECT_EQ(Messages, nullptr);
}

TEST_F(CompileTest, AnErrorIsReportedAtItsLineInTheFileAsTheProgramNamedIt)
{
    Write("bad.hlsl", "float4 main_ps() : SV_Target\n{\n    return Missing;\n}\n");
    EXPECT_EQ(Compile(L"bad.hlsl", "main_ps", "ps_5_1"), E_FAIL);
    EXPECT_EQ(Code, nullptr);
    ASSERT_NE(Messages, nullptr);
    EXPECT_THAT(MessageText(), ::testing::MatchesRegex("bad\\.hlsl\\(3,12\\): error: .*Missing.*\n"));
    EXPECT_EQ(Messages->GetBufferSize(), MessageText().size() + 1) << "the text ends in its NUL";
}

TEST_F(CompileTest, AnIncludeFailsForWantOfAnIncludeHandler)
{
    Write("other.hlsl", "float4 Tint;\n");
    Write("includer.hlsl", "#include \"other.hlsl\"\nfloat4 main_ps() : SV_Target { return 1.0; }\n");
    EXPECT_EQ(Compile(L"includer.hlsl", "main_ps", "ps_5_1"), E_FAIL);
    EXPECT_EQ(Code, nullptr);
    EXPECT_THAT(MessageText(), ::testing::HasSubstr("includer.hlsl(1,"));
    EXPECT_THAT(MessageText(), ::testing::HasSubstr("#include is not supported"));
}

// The compiler takes sources of up to its bound; of a larger one it reads one byte more than that.
TEST_F(CompileTest, ASourceLargerThanTheCompilerTakesIsRefusedWithoutReadingItAll)
{
    const std::string shader = "float4 main_ps() : SV_Target { return 1.0; }\n";
    constexpr size_t Bound = Hlsl::MaxSourceBytes;
    Write("largest.hlsl", shader + std::string(Bound - shader.size(), ' '));
    EXPECT_EQ(Compile(L"largest.hlsl", "main_ps", "ps_5_1"), S_OK) << MessageText();
    Write("larger.hlsl", shader + std::string(Bound - shader.size() + 1, ' '));
    EXPECT_EQ(Compile(L"larger.hlsl", "main_ps", "ps_5_1"), E_OUTOFMEMORY);
    EXPECT_EQ(Code, nullptr);
    EXPECT_EQ(Messages, nullptr);
    EXPECT_EQ(Machine().LastFailure(), "D3DCompileFromFile(\"larger.hlsl\") failed: E_OUTOFMEMORY (the source is "
                                       "larger than the 4194304 bytes the compiler reads)");
}

TEST_F(CompileTest, WhatIsNoFileGivesThePlatformsErrorForIt)
{
    constexpr HRESULT PathNotFound = static_cast<HRESULT>(0x80070003L);
    constexpr HRESULT AccessDenied = static_cast<HRESULT>(0x80070005L);
    std::filesystem::create_directory("folder.hlsl");
    std::filesystem::create_symlink("/dev/zero", "zero.hlsl");
    Write("file", "");
    EXPECT_EQ(Compile(L"folder.hlsl", "main_ps", "ps_5_1"), AccessDenied);
    EXPECT_EQ(Compile(L"zero.hlsl", "main_ps", "ps_5_1"), AccessDenied);
    EXPECT_EQ(Compile(L"missing/shaders.hlsl", "main_ps", "ps_5_1"), PathNotFound);
    EXPECT_EQ(Compile(L"file/shaders.hlsl", "main_ps", "ps_5_1"), PathNotFound);
    EXPECT_EQ(Compile(L"folder.hlsl/shaders.hlsl", "main_ps", "ps_5_1"), FileNotFound);
    EXPECT_EQ(Code, nullptr);
    EXPECT_EQ(Messages, nullptr);
}

constexpr char NullArgumentLine[] = "simulator: validation: null-argument: D3DCompileFromFile: a null file name, "
                                    "entry point, target or bytecode pointer\n";
[[maybe_unused]] const bool NullArgumentEntered = TestSupport::EnterProvoked(NullArgumentLine);

// As the platform does, with a message as its debug layer gives; the run goes on.
TEST_F(CompileTest, NullArgumentsFailWithInvalidArgAndAMessage)
{
    Write("shaders.hlsl", "float4 main_ps() : SV_Target { return 1.0; }\n");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(D3DCompileFromFile(L"shaders.hlsl", nullptr, nullptr, nullptr, "ps_5_1", 0, 0, &Code, &Messages),
              E_INVALIDARG);
    EXPECT_EQ(D3DCompileFromFile(L"shaders.hlsl", nullptr, nullptr, "main_ps", "ps_5_1", 0, 0, nullptr, &Messages),
              E_INVALIDARG);
    std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors.find(NullArgumentLine), 0u) << errors;
    EXPECT_EQ(Compile(L"shaders.hlsl", "main_ps", "ps_5_1"), S_OK);
}

TEST_F(CompileTest, MacrosStopTheRunAsOutsideTheSubset)
{
    Write("shaders.hlsl", "float4 main_ps() : SV_Target { return 1.0; }\n");
    D3D_SHADER_MACRO macros[] = {{"TINT", "1"}, {nullptr, nullptr}};
    EXPECT_EXIT(D3DCompileFromFile(L"shaders.hlsl", macros, nullptr, "main_ps", "ps_5_1", 0, 0, &Code, &Messages),
                ::testing::ExitedWithCode(69),
                "^simulator: D3DCompileFromFile: macro definitions is outside the simulated subset");
}

} // namespace
