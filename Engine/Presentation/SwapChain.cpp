// The presenter's creation, its back buffers' views, and its resize.
#include "Engine/Platform/Clock.h"
#include "Engine/Platform/PumpingWait.h"
#include "Engine/Presentation/Presenter.h"
#include "Engine/Presentation/TimingModel.h"
#include "Engine/Renderer/Renderer.h"
#include "Engine/Renderer/StructResults.h"

namespace {

// A creation call succeeded when it reports success and gives an object. The object is taken by
// reference, so that it is read only after the call that fills it has run.
template <class Interface>
bool Made(HRESULT result, Interface* const& object)
{
    return SUCCEEDED(result) && object;
}

UINT SwapChainFlags()
{
    return FrameLatencyWaitable ? DXGI_SWAP_CHAIN_FLAG_FRAME_LATENCY_WAITABLE_OBJECT : 0;
}

DXGI_SWAP_CHAIN_DESC1 SwapChainDescription()
{
    DXGI_SWAP_CHAIN_DESC1 description{};
    description.Width = 0; // 0 and 0: the size of the window's client area
    description.Height = 0;
    description.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    description.Stereo = FALSE;
    description.SampleDesc.Count = 1;
    description.SampleDesc.Quality = 0;
    description.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    description.BufferCount = BackBufferCount;
    description.Scaling = DXGI_SCALING_STRETCH;
    description.SwapEffect = DXGI_SWAP_EFFECT_FLIP_DISCARD;
    description.AlphaMode = DXGI_ALPHA_MODE_UNSPECIFIED;
    description.Flags = SwapChainFlags();
    return description;
}

DXGI_SWAP_CHAIN_FULLSCREEN_DESC FullScreenDescription()
{
    DXGI_SWAP_CHAIN_FULLSCREEN_DESC description{};
    description.RefreshRate.Numerator = 0;
    description.RefreshRate.Denominator = 1;
    description.ScanlineOrdering = DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED;
    description.Scaling = DXGI_MODE_SCALING_UNSPECIFIED;
    description.Windowed = TRUE;
    return description;
}

// The swap chain for the window, as IDXGISwapChain3 in SwapChain. The factory and the
// IDXGISwapChain1 reference are released on every path.
bool CreateWindowSwapChain(Presenter* presenter, HWND window)
{
    IDXGIFactory2* factory = nullptr;
    if (!Made(CreateDXGIFactory2(0, IID_PPV_ARGS(&factory)), factory))
        return false;
    DXGI_SWAP_CHAIN_DESC1 description = SwapChainDescription();
    DXGI_SWAP_CHAIN_FULLSCREEN_DESC fullScreen = FullScreenDescription();
    IDXGISwapChain1* swapChain1 = nullptr;
    HRESULT result = factory->CreateSwapChainForHwnd(presenter->CommandQueue, window, &description, &fullScreen,
                                                     nullptr, &swapChain1);
    factory->Release();
    if (!Made(result, swapChain1)) {
        if (swapChain1)
            swapChain1->Release();
        return false;
    }
    result = swapChain1->QueryInterface(IID_PPV_ARGS(&presenter->SwapChain));
    swapChain1->Release();
    return Made(result, presenter->SwapChain);
}

// A maximum frame latency of 1 and the frame-latency object, which owes one wait from the start.
bool TakeWaitableObject(Presenter* presenter)
{
    if (FAILED(presenter->SwapChain->SetMaximumFrameLatency(1)))
        return false;
    presenter->PendingWaits = 1;
    presenter->FrameLatencyWaitable = presenter->SwapChain->GetFrameLatencyWaitableObject();
    return presenter->FrameLatencyWaitable != nullptr;
}

// Takes every wait on the frame-latency object that is owed.
bool TakeOwedWaits(Presenter* presenter)
{
    while (presenter->PendingWaits > 0) {
        if (!TakeLatencyWait(presenter, NoTimeLimit))
            return false;
    }
    return true;
}

// A size change that arrives inside one of the resize's own waits is not handled there: a whole
// resize, with a refresh's wait for its closing present, would nest inside every such wait, and
// while the size kept changing the program would sink deeper and draw nothing. It is noted, and
// the resize under way runs again once it is done, as often as the size changed meanwhile.
bool Resizing = false;
bool ResizeAgain = false;
// A window resized without pause for longer than this many rounds (a refresh each, at the least)
// keeps the size of the last one until its next change.
constexpr int MaxResizeRounds = 1000;

// Failed resizes are tried again a refresh apart this many times, then at twice the interval of
// the try before, up to a second apart.
constexpr int32_t RetriesAtEveryRefresh = 4;
constexpr double LongestRetryMilliseconds = 1000.0;

// The whole sequence once; false when a step failed, leaving the presenter in the state it
// reached. A refused closing present is no failure: the buffers are in place, and the wait it did
// not use stays for the next frame.
bool ResizeOnce(Presenter* presenter)
{
    WaitForGpu(presenter);
    presenter->BackBufferIndex = -1;
    // From here on, a frame recorded against the old buffers must not be executed.
    presenter->BufferGeneration += 1;
    if (presenter->RtvHeap) {
        presenter->RtvHeap->Release();
        presenter->RtvHeap = nullptr;
    }
    for (ID3D12Resource*& buffer : presenter->BackBuffers) {
        if (buffer) {
            buffer->Release();
            buffer = nullptr;
        }
    }
    if (FAILED(presenter->SwapChain->ResizeBuffers(0, 0, 0, DXGI_FORMAT_UNKNOWN, SwapChainFlags())))
        return false;
    DXGI_SWAP_CHAIN_DESC current{};
    if (FAILED(presenter->SwapChain->GetDesc(&current)))
        return false;
    presenter->Width = static_cast<int16_t>(current.BufferDesc.Width);
    presenter->Height = static_cast<int16_t>(current.BufferDesc.Height);
    presenter->BackBufferIndex = static_cast<int8_t>(presenter->SwapChain->GetCurrentBackBufferIndex());
    if (!CreateBackBufferViews(presenter))
        return false;
    if (!TakeOwedWaits(presenter))
        return false;
    // Shows a resized buffer before any frame is drawn into it.
    Present(presenter, false);
    return true;
}

// The interval before the next try after `failures` failed resizes in a row, in clock ticks.
double RetryInterval(Presenter* presenter, int32_t failures)
{
    double ticksPerMillisecond = GlobalClock.TicksPerMillisecond;
    double refresh = PredictRefreshTime(presenter, 1) - PredictRefreshTime(presenter, 0);
    if (!(refresh > 0.0))
        refresh = ticksPerMillisecond * 1000.0 / 60.0; // no estimate: a common refresh
    double longest = ticksPerMillisecond * LongestRetryMilliseconds;
    double interval = refresh;
    for (int32_t k = RetriesAtEveryRefresh; k < failures && interval < longest; ++k)
        interval *= 2.0;
    return interval < longest ? interval : longest;
}

void NoteResizeOutcome(Presenter* presenter, bool succeeded)
{
    if (succeeded) {
        presenter->ResizeFailures = 0;
        return;
    }
    if (presenter->ResizeFailures < INT32_MAX)
        presenter->ResizeFailures += 1;
    presenter->NextResizeTry = Now() + static_cast<int64_t>(RetryInterval(presenter, presenter->ResizeFailures));
}

} // namespace

bool CreateSwapChain(Presenter* presenter, HWND window)
{
    Renderer* renderer = GlobalRenderer;
    D3D12_COMMAND_QUEUE_DESC queue{};
    queue.Type = D3D12_COMMAND_LIST_TYPE_DIRECT;
    queue.Priority = D3D12_COMMAND_QUEUE_PRIORITY_NORMAL;
    queue.Flags = D3D12_COMMAND_QUEUE_FLAG_NONE;
    queue.NodeMask = 0;
    if (!Made(renderer->Device->CreateCommandQueue(&queue, IID_PPV_ARGS(&presenter->CommandQueue)),
              presenter->CommandQueue))
        return false;
    if (!CreateWindowSwapChain(presenter, window))
        return false;
    DXGI_SWAP_CHAIN_DESC current{};
    if (FAILED(presenter->SwapChain->GetDesc(&current)))
        return false;
    RECT client{};
    if (GetClientRect(window, &client)) {
        presenter->Width = static_cast<int16_t>(client.right - client.left);
        presenter->Height = static_cast<int16_t>(client.bottom - client.top);
    } else {
        GetLastError(); // read and otherwise ignored: the size stays 0
    }
    presenter->BackBufferIndex = static_cast<int8_t>(presenter->SwapChain->GetCurrentBackBufferIndex());
    if (FrameLatencyWaitable && !TakeWaitableObject(presenter))
        return false;
    if (!Made(renderer->Device->CreateFence(0, D3D12_FENCE_FLAG_NONE, IID_PPV_ARGS(&presenter->Fence)),
              presenter->Fence))
        return false;
    presenter->FenceEvent = CreateEventExW(nullptr, nullptr, 0, SYNCHRONIZE | EVENT_MODIFY_STATE);
    if (!presenter->FenceEvent) {
        GetLastError();
        return false;
    }
    if (!TakeOwedWaits(presenter))
        return false;
    // Shows the first buffer before any frame is drawn into it, and feeds the timing model.
    if (!Present(presenter, false))
        return false;
    return CreateBackBufferViews(presenter);
}

bool CreateBackBufferViews(Presenter* presenter)
{
    Renderer* renderer = GlobalRenderer;
    D3D12_DESCRIPTOR_HEAP_DESC heap{};
    heap.Type = D3D12_DESCRIPTOR_HEAP_TYPE_RTV;
    heap.NumDescriptors = BackBufferCount;
    heap.Flags = D3D12_DESCRIPTOR_HEAP_FLAG_NONE;
    heap.NodeMask = 0;
    if (!Made(renderer->Device->CreateDescriptorHeap(&heap, IID_PPV_ARGS(&presenter->RtvHeap)), presenter->RtvHeap))
        return false;
    D3D12_CPU_DESCRIPTOR_HANDLE handle = CpuHeapStart(presenter->RtvHeap);
    for (int i = 0; i < BackBufferCount; ++i) {
        if (!Made(presenter->SwapChain->GetBuffer(i, IID_PPV_ARGS(&presenter->BackBuffers[i])),
                  presenter->BackBuffers[i])) {
            // A buffer already taken stays in its field.
            presenter->RtvHeap->Release();
            presenter->RtvHeap = nullptr;
            return false;
        }
        renderer->Device->CreateRenderTargetView(presenter->BackBuffers[i], nullptr, handle);
        handle.ptr += renderer->RtvDescriptorSize;
    }
    return true;
}

void ResizeSwapChain(Presenter* presenter)
{
    if (Resizing) {
        ResizeAgain = true;
        return;
    }
    Resizing = true;
    ResizeAgain = true;
    bool succeeded = false;
    for (int round = 0; ResizeAgain && round < MaxResizeRounds; ++round) {
        ResizeAgain = false;
        succeeded = ResizeOnce(presenter);
    }
    Resizing = false;
    NoteResizeOutcome(presenter, succeeded);
}

void RetryFailedResize(Presenter* presenter)
{
    if (presenter->ResizeFailures == 0 || Now() < presenter->NextResizeTry)
        return;
    ResizeSwapChain(presenter);
}
