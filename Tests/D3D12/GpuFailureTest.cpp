// The GPU's work meets a failure of the simulated GPU, of the shader interpreter or of its own: each
// stops the run with one line that names the call, the queue and the failure.
#include "Tests/Support/MachineFixture.h"
#include "Tests/Support/TemporaryFolder.h"

#include "Simulator/D3D12/CommandQueue.h"
#include "Simulator/D3D12/Work/GpuWork.h"
#include "Simulator/D3D12/Work/StageResources.h"
#include "Simulator/Gpu/Gpu.h"
#include "Simulator/Hlsl/Hlsl.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr char PixelShader[] = "float4 main() : SV_Target { return float4(1, 1, 1, 1); }";

struct Failure {
    const char* Name;
    std::function<void()> Work;
    const char* Line; // what the run's last line says after the call and the queue
};

void PrintTo(const Failure& failure, std::ostream* out)
{
    *out << failure.Name;
}

void CopyIntoTooSmall()
{
    std::vector<uint8_t> source(4), destination(2);
    Gpu::CopyBytes(source, destination);
}

void RunNoLanes()
{
    Hlsl::CompileResult compiled = Hlsl::Compile(PixelShader, "pixel.hlsl", "main", "ps_5_1");
    std::string error;
    std::unique_ptr<Hlsl::Program> program = Hlsl::Program::Load(compiled.Bytecode, error);
    if (!program)
        return;
    std::vector<float> registers(4 * Hlsl::MaxLanes);
    program->Run(D3D12::StageResources{}, 0, registers.data(), registers.data());
}

void SampleUnbound()
{
    float coordinates[1] = {}, out[4 * Hlsl::MaxLanes] = {};
    D3D12::StageResources{}.Sample(3, 0, 0, 0, 1, coordinates, coordinates, out);
}

const Failure Failures[] = {
    {"Gpu", CopyIntoTooSmall, "stops the simulated GPU: CopyBytes: destination holds 2"},
    {"Hlsl", RunNoLanes, "stops the shader interpreter: Hlsl::Program::Run: lanes must be 1..64, not 0"},
    {"D3D12", SampleUnbound, "stops the simulated GPU: a shader samples t3, space 0, which the draw does not bind"},
};

class GpuFailureDeathTest : public MachineTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(GpuFailureDeathTest, StopsTheRunNamingTheCallAndTheQueue)
{
    Boot();
    ID3D12CommandQueue* queue = MakeQueue(MakeDevice(), D3D12_COMMAND_LIST_TYPE_DIRECT);
    auto& simulated = dynamic_cast<D3D12::CommandQueue&>(*queue);
    EXPECT_EXIT(D3D12::RunOnGpu("ID3D12GraphicsCommandList::DrawInstanced", simulated, GetParam().Work),
                ::testing::ExitedWithCode(70),
                std::string("ID3D12GraphicsCommandList::DrawInstanced, executed on ID3D12CommandQueue #1, ") +
                    GetParam().Line);
}

INSTANTIATE_TEST_SUITE_P(Layers, GpuFailureDeathTest, ::testing::ValuesIn(Failures),
                         [](const ::testing::TestParamInfo<Failure>& info) { return std::string(info.param.Name); });

// The simulator's own inconsistency in the middle of the GPU's work takes the machine's way out:
// exit code 71, and the trace written up to the stop.
TEST_F(MachineTest, AnExecutionReadingMoreNotesThanItsSubmissionTookIsASimulatorFault)
{
    TestSupport::TemporaryFolder folder("notes");
    Sim::Settings settings = Virtual();
    settings.Quiet = false;
    settings.TracePrefix = folder / "run";
    Boot(settings);
    D3D12::ExecutionNotes notes;
    notes.Add(7);
    EXPECT_EQ(notes.Next(), 7u);
    EXPECT_EXIT(notes.Next(), ::testing::ExitedWithCode(71),
                "^simulator: simulator fault: an execution read more notes than its submission took \\(1\\)\n"
                ".*the machine stopped the run; the trace holds it up to the stop");
}

} // namespace
