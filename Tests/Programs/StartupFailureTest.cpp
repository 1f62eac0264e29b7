// What the machine says when the program's start-up fails: the summary names the last platform
// call that failed and its result, since the program itself prints nothing. And the one way out
// that belongs to the host: a file the run was asked to write that cannot be written.
#include "Tests/Programs/RunProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

const std::string LastFailed = "the last platform call that failed: ";

// The text after LastFailed in the summary, up to the "; " before the summary's figures.
std::string LastFailure(const ProgramResult& result)
{
    size_t at = result.Errors.rfind(LastFailed);
    if (at == std::string::npos)
        return "";
    at += LastFailed.size();
    size_t figures = result.Errors.rfind("; ", result.Errors.find(" refreshes, ", at));
    return result.Errors.substr(at, figures - at);
}

std::string DemoShaders()
{
    std::ifstream file(std::string(PLAINPANE_PROGRAM_DIR) + "/shaders.hlsl", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// An empty folder of its own for each test, on the file system given (the temporary folder's by
// default), where the program runs.
class StartupFailure : public testing::Test {
protected:
    void UseFolderIn(const std::filesystem::path& parent)
    {
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-'); // a parameterised test's name has one
        Folder = parent / ("plainpane-startup-" + name);
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder);
    }
    void SetUp() override { UseFolderIn(std::filesystem::temp_directory_path()); }
    void TearDown() override { std::filesystem::remove_all(Folder); }

    ProgramResult Run(const std::map<std::string, std::string>& settings = {})
    {
        return RunProgram(PLAINPANE16, settings, Folder.string());
    }

    void WriteShaders(const std::string& text) { std::ofstream(Folder / "shaders.hlsl", std::ios::binary) << text; }

    std::filesystem::path Folder;
};

TEST_F(StartupFailure, AMissingShaderFileIsNamedWithTheWorkingDirectory)
{
    ProgramResult result = Run();
    EXPECT_EQ(SummaryExitCode(result), 2989) << result.Errors;
    EXPECT_EQ(LastFailure(result), "D3DCompileFromFile(\"shaders.hlsl\") failed: 0x80070002 (no such file in the "
                                   "working directory " +
                                       Folder.string() + ")")
        << result.Errors;
}

TEST_F(StartupFailure, AFailingCreationCallIsNamedWithItsResult)
{
    WriteShaders(DemoShaders());
    ProgramResult result = Run({{"FAIL", "CreateGraphicsPipelineState"}});
    EXPECT_EQ(SummaryExitCode(result), 2989) << result.Errors;
    EXPECT_EQ(LastFailure(result), "CreateGraphicsPipelineState failed: E_OUTOFMEMORY (PLAINPANE_SIM_FAIL)")
        << result.Errors;
}

TEST_F(StartupFailure, APipelineWhoseStagesDoNotLinkIsNamedWithWhy)
{
    std::string shaders = DemoShaders();
    size_t pixelShader = shaders.find("float4 main_ps");
    ASSERT_NE(pixelShader, std::string::npos);
    WriteShaders(shaders.substr(0, pixelShader) +
                 "struct TintedInput { float4 Position : SV_Position; float4 Tint : Tint; };\n"
                 "float4 main_ps(TintedInput input) : SV_Target { return input.Tint; }\n");
    ProgramResult result = Run();
    EXPECT_EQ(SummaryExitCode(result), 2989) << result.Errors;
    std::string failure = LastFailure(result);
    EXPECT_EQ(failure.rfind("ID3D12Device::CreateGraphicsPipelineState failed: E_INVALIDARG (", 0), 0u) << failure;
    EXPECT_NE(failure.find("Tint"), std::string::npos) << failure;
}

TEST_F(StartupFailure, AShaderThatDoesNotCompileIsNamedWithTheCompilersFirstMessage)
{
    WriteShaders("float4 main_ps() : SV_Target { return Missing; }\n");
    ProgramResult result = Run();
    EXPECT_EQ(SummaryExitCode(result), 2989) << result.Errors;
    std::string failure = LastFailure(result);
    EXPECT_EQ(failure.rfind("D3DCompileFromFile(\"shaders.hlsl\") failed: E_FAIL (shaders.hlsl(", 0), 0u) << failure;
}

// In place of the file: what the platform refuses to read as a source, on either kind of file
// system (a directory reads differently on ext4 and on tmpfs), or a source of more bytes than
// the compiler reads, which it does not read to its end.
struct Unreadable {
    const char* Name;
    const char* Parent; // nullptr for the temporary folder
    void (*Make)(const std::filesystem::path& file);
    const char* Failure;
};

void PrintTo(const Unreadable& source, std::ostream* out)
{
    *out << source.Name;
}

const Unreadable UnreadableSources[] = {
    {"ADirectory", nullptr, [](const std::filesystem::path& file) { std::filesystem::create_directory(file); },
     "0x80070005 (a directory, not a file, in the working directory "},
    {"ADirectoryOnTmpfs", "/dev/shm",
     [](const std::filesystem::path& file) { std::filesystem::create_directory(file); },
     "0x80070005 (a directory, not a file, in the working directory "},
    {"ALinkToDevZero", nullptr,
     [](const std::filesystem::path& file) { std::filesystem::create_symlink("/dev/zero", file); },
     "0x80070005 (not a regular file"},
    {"ALinkToItself", nullptr,
     [](const std::filesystem::path& file) { std::filesystem::create_symlink(file.filename(), file); },
     "0x80070005 (a loop of symbolic links"},
    {"TwoLinksToEachOther", nullptr,
     [](const std::filesystem::path& file) {
         std::filesystem::create_symlink("other.hlsl", file);
         std::filesystem::create_symlink(file.filename(), file.parent_path() / "other.hlsl");
     },
     "0x80070005 (a loop of symbolic links"},
    {"FiftyMegabytes", nullptr,
     [](const std::filesystem::path& file) {
         std::ofstream out(file, std::ios::binary);
         out << "float4 main_ps() : SV_Target { return 1.0; }\n";
         out << std::string(50 << 20, ' ');
     },
     "E_OUTOFMEMORY (the source is larger than the 4194304 bytes the compiler reads)"},
};

class UnreadableShaders : public StartupFailure, public testing::WithParamInterface<Unreadable> {
protected:
    void SetUp() override
    {
        const char* parent = GetParam().Parent;
        if (parent && !std::filesystem::is_directory(parent))
            GTEST_SKIP() << parent << " does not exist here";
        UseFolderIn(parent ? std::filesystem::path(parent) : std::filesystem::temp_directory_path());
    }
};

TEST_P(UnreadableShaders, EndTheStartUpWith2989AndAreNamed)
{
    GetParam().Make(Folder / "shaders.hlsl");
    ProgramResult result = Run();
    EXPECT_EQ(SummaryExitCode(result), 2989) << result.Errors;
    EXPECT_EQ(
        LastFailure(result).rfind(std::string("D3DCompileFromFile(\"shaders.hlsl\") failed: ") + GetParam().Failure, 0),
        0u)
        << result.Errors;
}

INSTANTIATE_TEST_SUITE_P(Program, UnreadableShaders, testing::ValuesIn(UnreadableSources),
                         [](const testing::TestParamInfo<Unreadable>& info) { return info.param.Name; });

// /dev/full opens, and every write to it fails: a file the run was asked to write is lost at its
// end, which ends the run with 71 although the program returned 0; the summary line gives 71 and
// the program's 0, and the other files are written.
struct LostFile {
    const char* Name;
    const char* Setting;
    const char* Value; // in the test's folder
    const char* Link;  // the file that cannot be written
    const char* Message;
    const char* Written; // a file written all the same, or nullptr
};

void PrintTo(const LostFile& lost, std::ostream* out)
{
    *out << lost.Name;
}

const LostFile LostFiles[] = {
    {"Screenshot", "SCREENSHOT", "shot.png", "shot.png", "could not write the screenshot ", nullptr},
    {"Trace", "TRACE", "run", "run.presents.csv", "could not write the trace file ", "run.refreshes.csv"},
};

class UnwritableFiles : public StartupFailure, public testing::WithParamInterface<LostFile> {};

TEST_P(UnwritableFiles, EndTheRunWith71)
{
    const LostFile& lost = GetParam();
    WriteShaders(DemoShaders());
    std::filesystem::create_symlink("/dev/full", Folder / lost.Link);
    ProgramResult result = Run({{"DURATION", "200ms"}, {lost.Setting, (Folder / lost.Value).string()}});
    EXPECT_EQ(result.Status, 71) << result.Errors;
    EXPECT_NE(result.Errors.find("simulator: host failure: " + std::string(lost.Message) +
                                 (Folder / lost.Link).string()),
              std::string::npos)
        << result.Errors;
    EXPECT_EQ(SummaryExitCode(result), 71) << result.Errors;
    EXPECT_NE(result.Errors.find("simulator: exit code 71 (the host lost a file of the run; the program returned 0); "),
              std::string::npos)
        << result.Errors;
    if (lost.Written) {
        EXPECT_TRUE(std::filesystem::exists(Folder / lost.Written));
    }
}

INSTANTIATE_TEST_SUITE_P(Program, UnwritableFiles, testing::ValuesIn(LostFiles),
                         [](const testing::TestParamInfo<LostFile>& info) { return info.param.Name; });

} // namespace
