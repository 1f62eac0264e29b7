// Invalid use that the platform answers with an error code: the call returns that code, the
// simulator says which rule was broken as a debug layer would, and the run goes on (even with
// PLAINPANE_SIM_VALIDATION=abort), so the program meets the failure it would meet on Windows.
#include "Tests/Support/ProvokedRules.h"
#include "Tests/Support/SwapChainFixture.h"

#include <algorithm>

namespace {

struct InvalidUse {
    const char* Name;
    HRESULT (*Call)(HWND window, IDXGISwapChain3* chain, ID3D12Device4* device, IDXGIFactory2* factory);
    HRESULT Result;
    const char* Message; // after "simulator: validation: "
};

void PrintTo(const InvalidUse& use, std::ostream* out)
{
    *out << use.Name;
}

const InvalidUse InvalidUses[] = {
    {"SyncIntervalAboveFour",
     [](HWND, IDXGISwapChain3* chain, ID3D12Device4*, IDXGIFactory2*) { return chain->Present(5, 0); },
     DXGI_ERROR_INVALID_CALL, "argument-out-of-range: IDXGISwapChain::Present: sync interval 5 (0 to 4)"},
    {"FrameLatencyAboveSixteen",
     [](HWND, IDXGISwapChain3* chain, ID3D12Device4*, IDXGIFactory2*) { return chain->SetMaximumFrameLatency(17); },
     DXGI_ERROR_INVALID_CALL,
     "argument-out-of-range: IDXGISwapChain2::SetMaximumFrameLatency: a maximum frame latency of 17 (1 to 16)"},
    {"ABufferPastTheLast",
     [](HWND, IDXGISwapChain3* chain, ID3D12Device4*, IDXGIFactory2*) {
         ID3D12Resource* buffer = nullptr;
         return chain->GetBuffer(2, IID_PPV_ARGS(&buffer));
     },
     DXGI_ERROR_INVALID_CALL, "argument-out-of-range: IDXGISwapChain::GetBuffer: buffer 2 of a swap chain of 2"},
    {"NullSwapChainDescription",
     [](HWND, IDXGISwapChain3* chain, ID3D12Device4*, IDXGIFactory2*) { return chain->GetDesc(nullptr); },
     DXGI_ERROR_INVALID_CALL, "null-argument: IDXGISwapChain::GetDesc: a null description"},
    {"NullFrameStatistics",
     [](HWND, IDXGISwapChain3* chain, ID3D12Device4*, IDXGIFactory2*) { return chain->GetFrameStatistics(nullptr); },
     DXGI_ERROR_INVALID_CALL, "null-argument: IDXGISwapChain::GetFrameStatistics: a null statistics record"},
    {"NullAdapterPointer",
     [](HWND, IDXGISwapChain3*, ID3D12Device4*, IDXGIFactory2* factory) {
         IDXGIFactory6* six = nullptr;
         factory->QueryInterface(IID_PPV_ARGS(&six));
         return six->EnumAdapterByGpuPreference(0, DXGI_GPU_PREFERENCE_HIGH_PERFORMANCE, __uuidof(IDXGIAdapter4),
                                                nullptr);
     },
     DXGI_ERROR_INVALID_CALL, "null-argument: IDXGIFactory6::EnumAdapterByGpuPreference: a null output pointer"},
    {"NullResourceDescription",
     [](HWND, IDXGISwapChain3*, ID3D12Device4* device, IDXGIFactory2*) {
         D3D12_HEAP_PROPERTIES heap{D3D12_HEAP_TYPE_UPLOAD, D3D12_CPU_PAGE_PROPERTY_UNKNOWN, D3D12_MEMORY_POOL_UNKNOWN,
                                    0, 0};
         ID3D12Resource* resource = nullptr;
         return device->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, nullptr, D3D12_RESOURCE_STATE_GENERIC_READ,
                                                nullptr, IID_PPV_ARGS(&resource));
     },
     E_INVALIDARG, "null-argument: ID3D12Device::CreateCommittedResource: a null description"},
    {"ResizingWhileTheProgramHoldsABuffer",
     [](HWND, IDXGISwapChain3* chain, ID3D12Device4*, IDXGIFactory2*) {
         ID3D12Resource* buffer = nullptr;
         chain->GetBuffer(0, IID_PPV_ARGS(&buffer));
         return chain->ResizeBuffers(0, 0, 0, DXGI_FORMAT_UNKNOWN, DXGI_SWAP_CHAIN_FLAG_FRAME_LATENCY_WAITABLE_OBJECT);
     },
     DXGI_ERROR_INVALID_CALL,
     "buffers-still-held: IDXGISwapChain::ResizeBuffers: the program still holds "
     "ID3D12Resource #"},
    {"ASwapChainForAWindowThatIsNone",
     [](HWND, IDXGISwapChain3*, ID3D12Device4* device, IDXGIFactory2* factory) {
         D3D12_COMMAND_QUEUE_DESC queue{D3D12_COMMAND_LIST_TYPE_DIRECT, 0, D3D12_COMMAND_QUEUE_FLAG_NONE, 0};
         ID3D12CommandQueue* direct = nullptr;
         device->CreateCommandQueue(&queue, IID_PPV_ARGS(&direct));
         DXGI_SWAP_CHAIN_DESC1 desc = ProgramSwapChainDescription();
         IDXGISwapChain1* chain = nullptr;
         return factory->CreateSwapChainForHwnd(direct, reinterpret_cast<HWND>(0x1234), &desc, nullptr, nullptr,
                                                &chain);
     },
     DXGI_ERROR_INVALID_CALL,
     "invalid-handle: IDXGIFactory2::CreateSwapChainForHwnd: the window handle names no window"},
    {"ResizingAfterTheWindowWasDestroyed",
     [](HWND window, IDXGISwapChain3* chain, ID3D12Device4*, IDXGIFactory2*) {
         DestroyWindow(window);
         return chain->ResizeBuffers(0, 0, 0, DXGI_FORMAT_UNKNOWN, DXGI_SWAP_CHAIN_FLAG_FRAME_LATENCY_WAITABLE_OBJECT);
     },
     DXGI_ERROR_INVALID_CALL,
     "destroyed-window: IDXGISwapChain::ResizeBuffers: IDXGISwapChain #1's window was destroyed; it has no client "
     "area to take the size of"},
};

class InvalidUseTest : public SwapChainTest, public ::testing::WithParamInterface<InvalidUse> {};

TEST_P(InvalidUseTest, ReturnsThePlatformsCodeWithAValidationMessage)
{
    Start();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(GetParam().Call(Window, Chain, Device, Factory), GetParam().Result);
    std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors.find(std::string("simulator: validation: ") + GetParam().Message), 0u) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_EQ(Present(), S_OK) << "the run goes on";
}

INSTANTIATE_TEST_SUITE_P(Calls, InvalidUseTest, ::testing::ValuesIn(InvalidUses),
                         [](const ::testing::TestParamInfo<InvalidUse>& info) { return info.param.Name; });
[[maybe_unused]] const bool InvalidUsesEntered = TestSupport::EnterProvoked(InvalidUses, &InvalidUse::Message,
                                                                            "validation: ");

// The tests of DXGI provoke every rule that it reports, each case with the line that names it.
TEST(RuleCatalogueTest, EveryRuleThatDxgiReportsIsProvoked)
{
    TestSupport::ExpectEveryRuleProvoked(Sim::InDxgi);
}

} // namespace
