// Compile time of the program's shader file and of generated shaders of growing size (the fitted
// complexity shows the cost growing linearly with the input), and the pixel shader's run time per
// lane over a full set of lanes with a Sample that does almost nothing.
#include "Tests/Hlsl/HlslTestSupport.h"

#include <benchmark/benchmark.h>

namespace {

void CompileExampleShader(benchmark::State& state)
{
    const std::string source = HlslTest::ProgramShaders();
    for (auto _ : state) {
        Hlsl::CompileResult vs = Hlsl::Compile(source, "shaders.hlsl", "main_vs", "vs_5_1");
        Hlsl::CompileResult ps = Hlsl::Compile(source, "shaders.hlsl", "main_ps", "ps_5_1");
        benchmark::DoNotOptimize(vs.Bytecode.data());
        benchmark::DoNotOptimize(ps.Bytecode.data());
    }
}
BENCHMARK(CompileExampleShader)->Unit(benchmark::kMicrosecond);

void CompileManyLocals(benchmark::State& state)
{
    const std::string source = HlslTest::ManyLocals(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Hlsl::CompileResult ps = Hlsl::Compile(source, "locals.hlsl", "main", "ps_5_1");
        if (!ps.Succeeded) {
            state.SkipWithError(ps.Messages.c_str());
            return;
        }
        benchmark::DoNotOptimize(ps.Bytecode.data());
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}
BENCHMARK(CompileManyLocals)->RangeMultiplier(2)->Range(1 << 9, 1 << 15)->Unit(benchmark::kMillisecond)->Complexity();

void RunExamplePixelShader(benchmark::State& state)
{
    Hlsl::CompileResult ps = Hlsl::Compile(HlslTest::ProgramShaders(), "shaders.hlsl", "main_ps", "ps_5_1");
    std::string error;
    std::unique_ptr<Hlsl::Program> program = Hlsl::Program::Load(ps.Bytecode, error);
    if (!program) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<float> in(3 * 4 * Hlsl::MaxLanes, 0.5f), out(4 * Hlsl::MaxLanes);
    HlslTest::FakeResources resources; // its Sample only copies u and v
    for (auto _ : state) {
        program->Run(resources, Hlsl::MaxLanes, in.data(), out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Hlsl::MaxLanes);
    state.counters["per_lane"] = benchmark::Counter(double(state.iterations()) * Hlsl::MaxLanes,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(RunExamplePixelShader);

}
