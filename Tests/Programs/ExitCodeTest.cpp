// How the program ends, run as a user would run it: the exit code for each way out, and 2989 for
// every start-up step that fails, with nothing printed by the program itself.
#include "Tests/Programs/RunProgram.h"
#include "Tests/Programs/TraceFiles.h"
#include "Tests/Support/CaseName.h"
#include "Tests/Support/Programs.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Ending {
    const char* Name;
    std::map<std::string, std::string> Settings;
    int ExitCode; // in the summary line
    int Status;   // of the process: the low 8 bits, and never 0 for a code other than 0
};

void PrintTo(const Ending& ending, std::ostream* out)
{
    *out << ending.Name;
}

std::string TestName(const testing::TestParamInfo<Ending>& info)
{
    std::string name = info.param.Name;
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

const Ending Endings[] = {
    {"the machine closes the window when the duration has passed", {{"DURATION", "1s"}}, 0, 0},
    {"the close box", {{"SCRIPT", "400ms close"}}, 0, 0},
    // The close is dispatched inside the restore's own resize, which then finds no window.
    {"the close box while the window comes back from being minimized",
     {{"SCRIPT", "20ms minimize; 20ms restore; 20ms close"}},
     0,
     0},
    {"Escape", {{"SCRIPT", "400ms key Escape down"}}, 0, 0},
    {"a WM_QUIT with wParam 7", {{"SCRIPT", "400ms post-quit 7"}}, 7, 7},
    {"a WM_QUIT taken while there is no active window",
     {{"SCRIPT", "300ms deactivate; 400ms post-quit 3"}, {"DURATION", "1s"}},
     3,
     3},
    {"a WM_QUIT with wParam 300 keeps its low 8 bits", {{"SCRIPT", "400ms post-quit 300"}}, 300, 44},
    {"a WM_QUIT with wParam -1 keeps its low 8 bits", {{"SCRIPT", "400ms post-quit -1"}}, -1, 255},
    {"a WM_QUIT with wParam 256 is no success", {{"SCRIPT", "400ms post-quit 256"}}, 256, 1},
    {"a WM_QUIT with wParam -65536 is no success", {{"SCRIPT", "400ms post-quit -65536"}}, -65536, 1},
};

class ProgramEndings : public testing::TestWithParam<Ending> {};

TEST_P(ProgramEndings, GiveTheirExitCode)
{
    ProgramResult result = RunProgram(PLAINPANE16, GetParam().Settings);
    EXPECT_EQ(SummaryExitCode(result), GetParam().ExitCode) << result.Errors;
    EXPECT_EQ(result.Status, GetParam().Status);
    EXPECT_EQ(result.Output, "");
}

INSTANTIATE_TEST_SUITE_P(Program, ProgramEndings, testing::ValuesIn(Endings), TestName);

// The program may return a number the machine also ends runs with: the summary line says that the
// code was the program's, so that a status of 64 or 124 is not taken for a bad setting or a hang.
TEST(ProgramCodes, AProgramsCodeThatIsAlsoOneOfTheMachinesIsSaidToBeTheProgramsOwn)
{
    struct Case {
        const char* Quit;
        int Status;
        const char* Says;
    } cases[] = {
        {"64", 64, "simulator: exit code 64 (the program's own code, not the machine's); "},
        {"70", 70, "simulator: exit code 70 (the program's own code, not the machine's); "},
        {"124", 124, "simulator: exit code 124 (the program's own code, not the machine's); "},
        {"327", 71, "simulator: exit code 327 (the program's own code; its status 71 is not the machine's); "},
        {"7", 7, "simulator: exit code 7; "},
    };
    for (const Case& c : cases) {
        ProgramResult result = RunProgram(PLAINPANE16, {{"SCRIPT", std::string("400ms post-quit ") + c.Quit}});
        EXPECT_EQ(result.Status, c.Status) << result.Errors;
        EXPECT_NE(result.Errors.find(c.Says), std::string::npos) << c.Quit << "\n" << result.Errors;
    }
}

// A WM_QUIT that comes while no window of the program is active ends it at once with its code, in
// every program, whichever of its waits takes the quit: the loops take it between frames, in a sleep
// for a tick or in the wait for the swap chain, and one that lands on a vblank finds that wait's
// object signalled too, which leaves the quit to the main loop.
struct InactiveQuit {
    std::string Program;
    const char* Inactive; // how no window came to be active
    const char* Script;
    double QuitAt; // seconds
};

void PrintTo(const InactiveQuit& run, std::ostream* out)
{
    *out << run.Program << ", " << run.Inactive << ", a WM_QUIT at " << run.QuitAt << " s";
}

std::vector<InactiveQuit> InactiveQuits()
{
    std::vector<std::string> programs = TestSupport::TheTenPrograms();
    for (const std::string& lab : TestSupport::LabPrograms())
        programs.push_back(lab);
    const std::pair<const char*, const char*> ways[] = {
        {"another program activated", "1s deactivate"},
        {"minimized", "1s minimize"},
        // The restore comes while the minimize waits for the GPU in its resize of the swap chain.
        {"minimized and restored during a GPU stall", "1s gpu-stall 300; 1.05s minimize; 1.1s restore"},
    };
    std::vector<InactiveQuit> runs;
    for (const std::string& program : programs)
        for (const auto& [inactive, script] : ways)
            for (double quitAt : {1.5, 1.503})
                runs.push_back({program, inactive, script, quitAt});
    return runs;
}

class QuitWithoutActiveWindow : public testing::TestWithParam<InactiveQuit> {};

TEST_P(QuitWithoutActiveWindow, EndsTheProgramAtOnceWithItsCode)
{
    const InactiveQuit& run = GetParam();
    std::string script = std::string(run.Script) + "; " + std::to_string(run.QuitAt) + "s post-quit 7";
    std::map<std::string, std::string> settings = {{"SCRIPT", script}, {"DURATION", "5s"}};
    ProgramResult result = RunProgram(std::string(PLAINPANE_PROGRAM_DIR) + "/" + run.Program, settings);
    EXPECT_EQ(SummaryExitCode(result), 7) << result.Errors;
    EXPECT_EQ(result.Status, 7);
    EXPECT_LT(SummaryMachineSeconds(result), run.QuitAt + 0.1) << "the WM_QUIT was lost: " << result.Errors;
}

INSTANTIATE_TEST_SUITE_P(Program, QuitWithoutActiveWindow, testing::ValuesIn(InactiveQuits()));

// Every platform call of start-up that can fail ends the program with 2989.
const char* const StartupCalls[] = {
    "CreateEventExW",
    "VirtualAlloc",
    "timeBeginPeriod",
    "RegisterClassExW",
    "CreateWindowExW",
    "SetWindowLongPtrW",
    "GetWindowRect",
    "GetClientRect",
    "MoveWindow",
    "CreateDXGIFactory2",
    "EnumAdapterByGpuPreference",
    "GetDesc3",
    "D3D12CreateDevice",
    "CreateCommandQueue",
    "CreateSwapChainForHwnd",
    "GetFrameLatencyWaitableObject",
    "CreateFence",
    "CreateDescriptorHeap",
    "GetBuffer",
    "CreateCommandAllocator",
    "CreateCommandList1",
    "D3D12SerializeVersionedRootSignature",
    "CreateRootSignature",
    "D3DCompileFromFile",
    "CreateGraphicsPipelineState",
    "CreateCommittedResource",
    "Map",
};

class FailingStartup : public testing::TestWithParam<const char*> {};

TEST_P(FailingStartup, EndsWith2989AndPrintsNothing)
{
    ProgramResult result = RunProgram(PLAINPANE16, {{"FAIL", GetParam()}});
    EXPECT_EQ(SummaryExitCode(result), 2989) << result.Errors;
    EXPECT_EQ(result.Status, 2989 & 0xFF);
    EXPECT_EQ(result.Output, "");
    // The machine's summary is the only line on standard error, and it names the failed call.
    EXPECT_EQ(std::count(result.Errors.begin(), result.Errors.end(), '\n'), 1) << result.Errors;
    const std::string named = "the last platform call that failed: ";
    size_t call = result.Errors.find(named);
    ASSERT_NE(call, std::string::npos) << result.Errors;
    call += named.size();
    size_t failed = result.Errors.find(" failed", call);
    EXPECT_NE(result.Errors.substr(call, failed - call).find(GetParam()), std::string::npos) << result.Errors;
    std::string answer = result.Errors.substr(failed, result.Errors.find("; ", failed) - failed);
    EXPECT_TRUE(answer.ends_with("(PLAINPANE_SIM_FAIL)")) << result.Errors;
}

INSTANTIATE_TEST_SUITE_P(Program, FailingStartup, testing::ValuesIn(StartupCalls), TestSupport::PrintedName());

struct AdapterCase {
    const char* Adapters;
    int ExitCode;
};

void PrintTo(const AdapterCase& c, std::ostream* out)
{
    *out << c.Adapters;
}

class AdapterChoice : public testing::TestWithParam<AdapterCase> {};

// Only a hardware adapter with monitored fences qualifies; the first one that does is the only
// candidate, whatever comes after it.
TEST_P(AdapterChoice, TakesTheFirstHardwareAdapterWithMonitoredFences)
{
    ProgramResult result = RunProgram(PLAINPANE16, {{"ADAPTERS", GetParam().Adapters}, {"DURATION", "500ms"}});
    EXPECT_EQ(SummaryExitCode(result), GetParam().ExitCode) << result.Errors;
}

INSTANTIATE_TEST_SUITE_P(Program, AdapterChoice,
                         testing::Values(AdapterCase{"software", 2989}, AdapterCase{"hardware-nofences,hardware", 0},
                                         AdapterCase{"hardware-fl11_1,hardware", 2989},
                                         AdapterCase{"software,hardware-nofences", 2989}),
                         TestSupport::PrintedName());

// The program's shaders with a pixel shader whose inputs leave out the SV_Position that the vertex
// shader writes first, so that its UV and Color sit one register below where they are written.
std::string ShadersThatDoNotLink()
{
    std::ifstream file(std::string(PLAINPANE_PROGRAM_DIR) + "/shaders.hlsl", std::ios::binary);
    std::string shaders(std::istreambuf_iterator<char>(file), {});
    const std::string pixelShader = "float4 main_ps(PixelInput input)";
    size_t at = shaders.find(pixelShader);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos)
        shaders.replace(at, pixelShader.size(),
                        "struct Unplaced { float2 UV : UV; float4 Color : Color; };\nfloat4 main_ps(Unplaced input)");
    return shaders;
}

// The platform refuses such a pipeline, so start-up ends as it would on Windows, and the machine
// names the rule and the registers.
TEST(Program, ShadersWhoseStagesDoNotLinkEndStartupWith2989)
{
    TestSupport::TemporaryFolder folder("linkage");
    std::ofstream(folder / "shaders.hlsl", std::ios::binary) << ShadersThatDoNotLink();
    ProgramResult result = RunProgram(PLAINPANE16, {}, folder.Path());
    EXPECT_EQ(SummaryExitCode(result), 2989) << result.Errors;
    EXPECT_EQ(result.Status, 2989 & 0xFF);
    EXPECT_THAT(result.Errors,
                testing::HasSubstr("validation: shader-linkage: ID3D12Device::CreateGraphicsPipelineState fails with "
                                   "E_INVALIDARG: the pixel shader reads 'UV' (index 0) from input register 0, but "
                                   "the vertex shader writes it to output register 1"));
}

TEST(Program, BadSettingStopsTheMachineBeforeTheProgramStarts)
{
    ProgramResult result = RunProgram(PLAINPANE16, {{"CLOCK", "sundial"}});
    EXPECT_EQ(result.Status, 64);
    EXPECT_NE(result.Errors.find("PLAINPANE_SIM_CLOCK=sundial"), std::string::npos) << result.Errors;
    EXPECT_EQ(SummaryExitCode(result), -1);
}

} // namespace
