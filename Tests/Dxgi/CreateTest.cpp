// The factory, its adapters, and the one swap-chain description that the simulator accepts.
#include "Tests/Support/ProvokedRules.h"
#include "Tests/Support/SwapChainFixture.h"

#include <functional>

namespace {

class AdapterTest : public MachineTest {};

TEST_F(AdapterTest, AdaptersComeInTheSettingsOrderWithTheirFlags)
{
    Sim::Settings settings = Virtual();
    settings.Adapters = {Sim::AdapterKind::HardwareNoFences, Sim::AdapterKind::Software,
                         Sim::AdapterKind::HardwareFl11_1, Sim::AdapterKind::Hardware};
    Boot(settings);
    IDXGIFactory6* factory = nullptr;
    ASSERT_EQ(CreateDXGIFactory2(0, IID_PPV_ARGS(&factory)), S_OK);
    const DXGI_ADAPTER_FLAG3 expected[] = {DXGI_ADAPTER_FLAG3_NONE, DXGI_ADAPTER_FLAG3_SOFTWARE,
                                           DXGI_ADAPTER_FLAG3_SUPPORT_MONITORED_FENCES,
                                           DXGI_ADAPTER_FLAG3_SUPPORT_MONITORED_FENCES};
    const HRESULT device[] = {S_FALSE, S_FALSE, DXGI_ERROR_UNSUPPORTED, S_FALSE};
    for (UINT i = 0; i < 4; ++i) {
        IDXGIAdapter4* adapter = nullptr;
        ASSERT_EQ(factory->EnumAdapterByGpuPreference(i, DXGI_GPU_PREFERENCE_HIGH_PERFORMANCE, IID_PPV_ARGS(&adapter)),
                  S_OK);
        DXGI_ADAPTER_DESC3 desc{};
        ASSERT_EQ(adapter->GetDesc3(&desc), S_OK);
        EXPECT_EQ(desc.Flags, expected[i]) << "adapter " << i;
        EXPECT_EQ(D3D12CreateDevice(adapter, D3D_FEATURE_LEVEL_12_0, __uuidof(ID3D12Device4), nullptr), device[i])
            << "adapter " << i;
    }
    IDXGIAdapter4* past = reinterpret_cast<IDXGIAdapter4*>(1);
    EXPECT_EQ(factory->EnumAdapterByGpuPreference(4, DXGI_GPU_PREFERENCE_HIGH_PERFORMANCE, IID_PPV_ARGS(&past)),
              DXGI_ERROR_NOT_FOUND);
    EXPECT_EQ(past, nullptr);
}

TEST_F(AdapterTest, EachAdapterHasItsOwnDevice)
{
    Sim::Settings settings = Virtual();
    settings.Adapters = {Sim::AdapterKind::Hardware, Sim::AdapterKind::Hardware};
    Boot(settings);
    IDXGIFactory6* factory = nullptr;
    ASSERT_EQ(CreateDXGIFactory2(0, IID_PPV_ARGS(&factory)), S_OK);
    ID3D12Device4* devices[2] = {};
    for (UINT i = 0; i < 2; ++i) {
        IDXGIAdapter4* adapter = nullptr;
        factory->EnumAdapterByGpuPreference(i, DXGI_GPU_PREFERENCE_HIGH_PERFORMANCE, IID_PPV_ARGS(&adapter));
        ASSERT_EQ(D3D12CreateDevice(adapter, D3D_FEATURE_LEVEL_12_0, IID_PPV_ARGS(&devices[i])), S_OK);
    }
    EXPECT_NE(devices[0], devices[1]);
}

struct DescriptionCase {
    const char* Name;
    std::function<void(DXGI_SWAP_CHAIN_DESC1&, DXGI_SWAP_CHAIN_FULLSCREEN_DESC&)> Change;
    const char* Message;
};

void PrintTo(const DescriptionCase& description, std::ostream* out)
{
    *out << description.Name;
}

class DescriptionTest : public SwapChainTest, public ::testing::WithParamInterface<DescriptionCase> {};

TEST_P(DescriptionTest, AnythingButTheProgramsDescriptionStopsTheRun)
{
    Boot();
    HWND window = MakeWindow(256, 256);
    IDXGIFactory2* factory = nullptr;
    ASSERT_EQ(CreateDXGIFactory2(0, IID_PPV_ARGS(&factory)), S_OK);
    ID3D12CommandQueue* queue = MakeQueue(MakeDevice(), D3D12_COMMAND_LIST_TYPE_DIRECT);
    DXGI_SWAP_CHAIN_DESC1 desc = ProgramSwapChainDescription();
    DXGI_SWAP_CHAIN_FULLSCREEN_DESC fullscreen = ProgramFullscreenDescription();
    GetParam().Change(desc, fullscreen);
    IDXGISwapChain1* chain = nullptr;
    EXPECT_EXIT(factory->CreateSwapChainForHwnd(queue, window, &desc, &fullscreen, nullptr, &chain),
                ::testing::ExitedWithCode(69),
                std::string("IDXGIFactory2::CreateSwapChainForHwnd: ") + GetParam().Message +
                    " is outside the simulated subset");
}

using Desc = DXGI_SWAP_CHAIN_DESC1;
using Fullscreen = DXGI_SWAP_CHAIN_FULLSCREEN_DESC;

const DescriptionCase Descriptions[] = {
    {"ThreeBuffers", [](Desc& d, Fullscreen&) { d.BufferCount = 3; }, "3 buffers"},
    {"AnotherFormat", [](Desc& d, Fullscreen&) { d.Format = DXGI_FORMAT_R32G32B32A32_FLOAT; }, "format 2"},
    {"FlipSequential", [](Desc& d, Fullscreen&) { d.SwapEffect = DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL; }, "swap effect 3"},
    {"AnotherFlag", [](Desc& d, Fullscreen&) { d.Flags = DXGI_SWAP_CHAIN_FLAG_FRAME_LATENCY_WAITABLE_OBJECT | 2; },
     "flags 66 \\(only the frame-latency waitable object, or none\\)"},
    {"Multisampled", [](Desc& d, Fullscreen&) { d.SampleDesc.Count = 4; }, "multisampled buffers"},
    {"ScalingNone", [](Desc& d, Fullscreen&) { d.Scaling = DXGI_SCALING_NONE; }, "scaling 1"},
    {"PremultipliedAlpha", [](Desc& d, Fullscreen&) { d.AlphaMode = DXGI_ALPHA_MODE_PREMULTIPLIED; }, "alpha mode 1"},
    {"FullScreen", [](Desc&, Fullscreen& f) { f.Windowed = FALSE; }, "a full-screen swap chain"},
};

INSTANTIATE_TEST_SUITE_P(Fields, DescriptionTest, ::testing::ValuesIn(Descriptions),
                         [](const ::testing::TestParamInfo<DescriptionCase>& info) { return info.param.Name; });

constexpr char WrongObjectLine[] = "validation: wrong-object: IDXGIFactory2::CreateSwapChainForHwnd is passed "
                                   "ID3D12Device #1 in place of an ID3D12CommandQueue";
[[maybe_unused]] const bool WrongObjectEntered = TestSupport::EnterProvoked(WrongObjectLine);

TEST_F(SwapChainTest, ASwapChainNeedsADirectQueueOfOurs)
{
    Boot();
    HWND window = MakeWindow(256, 256);
    IDXGIFactory2* factory = nullptr;
    ASSERT_EQ(CreateDXGIFactory2(0, IID_PPV_ARGS(&factory)), S_OK);
    ID3D12Device4* device = MakeDevice();
    DXGI_SWAP_CHAIN_DESC1 desc = ProgramSwapChainDescription();
    IDXGISwapChain1* chain = nullptr;
    EXPECT_EXIT(factory->CreateSwapChainForHwnd(device, window, &desc, nullptr, nullptr, &chain),
                ::testing::ExitedWithCode(70), WrongObjectLine);
    ID3D12CommandQueue* copy = MakeQueue(device, D3D12_COMMAND_LIST_TYPE_COPY);
    EXPECT_EXIT(factory->CreateSwapChainForHwnd(copy, window, &desc, nullptr, nullptr, &chain),
                ::testing::ExitedWithCode(69), "a swap chain on a queue that is not direct");
}

TEST_F(SwapChainTest, CreationAndTheWaitableObjectFailAtTheirFailPoints)
{
    Sim::Settings settings = Virtual();
    settings.Fail = {Sim::FailPoint{"CreateSwapChainForHwnd", 1}, Sim::FailPoint{"GetFrameLatencyWaitableObject", 1}};
    Boot(settings);
    HWND window = MakeWindow(256, 256);
    IDXGIFactory2* factory = nullptr;
    ASSERT_EQ(CreateDXGIFactory2(0, IID_PPV_ARGS(&factory)), S_OK);
    ID3D12CommandQueue* queue = MakeQueue(MakeDevice(), D3D12_COMMAND_LIST_TYPE_DIRECT);
    DXGI_SWAP_CHAIN_DESC1 desc = ProgramSwapChainDescription();
    IDXGISwapChain1* chain = reinterpret_cast<IDXGISwapChain1*>(1);
    EXPECT_LT(factory->CreateSwapChainForHwnd(queue, window, &desc, nullptr, nullptr, &chain), 0);
    EXPECT_EQ(chain, nullptr);
    ASSERT_EQ(factory->CreateSwapChainForHwnd(queue, window, &desc, nullptr, nullptr, &chain), S_OK);
    IDXGISwapChain3* chain3 = nullptr;
    ASSERT_EQ(chain->QueryInterface(IID_PPV_ARGS(&chain3)), S_OK);
    EXPECT_EQ(chain3->GetFrameLatencyWaitableObject(), nullptr);
    EXPECT_NE(chain3->GetFrameLatencyWaitableObject(), nullptr);
}

} // namespace
