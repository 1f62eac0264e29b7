// One frame of the program's kind through the Direct3D 12 layer, 512 x 512: record the clear and
// the quad, execute on the direct queue, wait for the fence, and read a pixel, which computes the
// frame's pixels (or not, as in a headless run that nobody watches); and compiling
// Demo/shaders.hlsl with D3DCompileFromFile. The frame's target is 0.3 ms on one core; the figures
// are printed only.
#include "Tests/Support/ProgramScene.h"

#include "Simulator/Host/Session.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

Sim::Settings Virtual()
{
    Sim::Settings settings;
    settings.Clock = Sim::ClockKind::Virtual;
    settings.Quiet = true;
    return settings;
}

// The object is taken by reference: it is read only after the call that fills it.
template <class Interface>
void Made(HRESULT result, Interface* const& object)
{
    if (FAILED(result) || !object)
        throw std::runtime_error("a Direct3D call failed");
}

void Frame(benchmark::State& state, bool read)
{
    Host::Session session(Virtual(), "Benchmark");
    session.Start();
    ID3D12Device4* device = nullptr;
    Made(D3D12CreateDevice(nullptr, D3D_FEATURE_LEVEL_12_0, IID_PPV_ARGS(&device)), device);
    D3D12_COMMAND_QUEUE_DESC desc{D3D12_COMMAND_LIST_TYPE_DIRECT, 0, D3D12_COMMAND_QUEUE_FLAG_NONE, 0};
    ID3D12CommandQueue* queue = nullptr;
    Made(device->CreateCommandQueue(&desc, IID_PPV_ARGS(&queue)), queue);
    ID3D12CommandAllocator* allocator = nullptr;
    Made(device->CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE_DIRECT, IID_PPV_ARGS(&allocator)), allocator);
    ID3D12GraphicsCommandList* list = nullptr;
    Made(device->CreateCommandList1(0, D3D12_COMMAND_LIST_TYPE_DIRECT, D3D12_COMMAND_LIST_FLAG_NONE,
                                    IID_PPV_ARGS(&list)),
         list);
    ID3D12Fence* fence = nullptr;
    Made(device->CreateFence(0, D3D12_FENCE_FLAG_NONE, IID_PPV_ARGS(&fence)), fence);
    SceneTest::Scene scene(device, SceneTest::DemoShaders());
    SceneTest::Target target = SceneTest::MakeTarget(device, 512, 512);
    SceneTest::Item item{0.1f, -0.2f, 0.0f};
    UINT64 frame = 0;
    for (auto _ : state) {
        scene.RecordFrame(allocator, list, target, {&item, 1});
        ID3D12CommandList* lists[] = {list};
        queue->ExecuteCommandLists(1, lists);
        queue->Signal(fence, ++frame);
        fence->SetEventOnCompletion(frame, nullptr);
        if (read)
            benchmark::DoNotOptimize(SceneTest::PixelAt(target.Resource, 256, 256));
    }
}
BENCHMARK_CAPTURE(Frame, PixelsRead, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Frame, PixelsNeverRead, false)->Unit(benchmark::kMicrosecond);

void CompileDemoShaders(benchmark::State& state)
{
    Host::Session session(Virtual(), "Benchmark");
    session.Start();
    std::string path = SceneTest::DemoShaders();
    for (auto _ : state) {
        for (auto [entry, target] : {std::pair{"main_vs", "vs_5_1"}, std::pair{"main_ps", "ps_5_1"}}) {
            ID3DBlob* code = SceneTest::CompileFile(path, entry, target);
            benchmark::DoNotOptimize(code->GetBufferPointer());
            code->Release();
        }
    }
}
BENCHMARK(CompileDemoShaders)->Unit(benchmark::kMicrosecond);

} // namespace
