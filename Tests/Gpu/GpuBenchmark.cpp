// The simulated GPU's cost per frame: a 512 x 512 clear, and the program's whole frame (the
// clear plus the textured, vertex-coloured quad) with C++ shaders doing what the program's do.

#include "Simulator/Gpu/Gpu.h"
#include "Tests/Gpu/QuadScene.h"

#include <benchmark/benchmark.h>

namespace {

using GpuTest::QuadScene;

const GpuTest::QuadColors Colors = {{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}}};

void Clear512(benchmark::State& state)
{
    GpuTest::Image target(512, 512);
    for (auto _ : state) {
        Gpu::Clear(target.Surface(), QuadScene::ClearColor, {});
        benchmark::DoNotOptimize(target.Bytes.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(target.Bytes.size()));
}
BENCHMARK(Clear512);

void Frame(benchmark::State& state)
{
    QuadScene scene(Colors);
    float offset = 0;
    for (auto _ : state) {
        // The program moves the quad every frame.
        offset = offset > 0.5f ? -0.5f : offset + 0.001f;
        scene.SetOffset(offset, offset * 0.5f);
        benchmark::DoNotOptimize(scene.DrawFrame());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Frame);

} // namespace
