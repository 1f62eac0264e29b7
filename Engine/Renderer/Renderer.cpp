// The renderer's creation inside its memory, and the ordered sequence that builds everything it
// owns: the factory, the adapter, the device, the presenter, the pipeline, the command objects and
// the static resources with their upload.
#include "Engine/Renderer/Renderer.h"

#include "Engine/Memory/Allocate.h"
#include "Engine/Presentation/Presenter.h"
#include "Engine/Renderer/Pipeline.h"
#include "Engine/Renderer/StaticResources.h"

#include <dxgi1_6.h>

Renderer* GlobalRenderer = nullptr;

namespace {

constexpr int64_t InitializationWindow = 0x80000; // 512 KiB for the renderer, the presenter and the texels
constexpr UINT MaxAdapters = 64;

// The first adapter, in the platform's high-performance order, that is hardware with monitored
// fences; null when the list ends first, or when an adapter cannot describe itself.
IDXGIAdapter4* ChooseAdapter(IDXGIFactory6* factory)
{
    for (UINT i = 0; i < MaxAdapters; ++i) {
        IDXGIAdapter4* adapter = nullptr;
        if (FAILED(
                factory->EnumAdapterByGpuPreference(i, DXGI_GPU_PREFERENCE_HIGH_PERFORMANCE, IID_PPV_ARGS(&adapter))) ||
            !adapter)
            return nullptr;
        DXGI_ADAPTER_DESC3 description{};
        if (FAILED(adapter->GetDesc3(&description))) {
            adapter->Release();
            return nullptr;
        }
        UINT kind = description.Flags & (DXGI_ADAPTER_FLAG3_SOFTWARE | DXGI_ADAPTER_FLAG3_SUPPORT_MONITORED_FENCES);
        if (kind == DXGI_ADAPTER_FLAG3_SUPPORT_MONITORED_FENCES)
            return adapter;
        adapter->Release();
    }
    return nullptr;
}

// A device at feature level 12_0 on the chosen adapter: first the call that only asks whether one
// can be made, then the real one. There is no fall-back to another adapter.
bool CreateDevice(Renderer* renderer, IDXGIAdapter4* adapter)
{
    if (FAILED(D3D12CreateDevice(adapter, D3D_FEATURE_LEVEL_12_0, __uuidof(ID3D12Device4), nullptr)))
        return false;
    return SUCCEEDED(D3D12CreateDevice(adapter, D3D_FEATURE_LEVEL_12_0, IID_PPV_ARGS(&renderer->Device))) &&
           renderer->Device;
}

bool CreateCommandObjects(ID3D12Device4* device, D3D12_COMMAND_LIST_TYPE type, ID3D12CommandAllocator** allocator,
                          ID3D12GraphicsCommandList** list)
{
    if (FAILED(device->CreateCommandAllocator(type, IID_PPV_ARGS(allocator))) || !*allocator)
        return false;
    // A list made this way starts closed; it is reset before each use.
    return SUCCEEDED(device->CreateCommandList1(0, type, D3D12_COMMAND_LIST_FLAG_NONE, IID_PPV_ARGS(list))) && *list;
}

bool CreateCopyQueue(Renderer* renderer)
{
    D3D12_COMMAND_QUEUE_DESC queue{};
    queue.Type = D3D12_COMMAND_LIST_TYPE_COPY;
    queue.Priority = 0;
    queue.Flags = D3D12_COMMAND_QUEUE_FLAG_NONE;
    queue.NodeMask = 0;
    return SUCCEEDED(renderer->Device->CreateCommandQueue(&queue, IID_PPV_ARGS(&renderer->CopyQueue))) &&
           renderer->CopyQueue;
}

bool CreatePresenter(Renderer* renderer, LinearAllocator* initAllocator)
{
    ::Presenter* presenter = AllocateObject<::Presenter>(*initAllocator);
    if (!presenter || !CreateSwapChain(presenter, renderer->Window))
        return false;
    renderer->Presenter = presenter;
    return true;
}

// The temporaries of initialisation that are released on every way out.
struct FactoryAndAdapter {
    IDXGIFactory6* Factory = nullptr;
    IDXGIAdapter4* Adapter = nullptr;
    ~FactoryAndAdapter()
    {
        if (Adapter)
            Adapter->Release();
        if (Factory)
            Factory->Release();
    }
};

} // namespace

RendererHandle* CreateRenderer(const RendererDesc* desc, RendererHandle** outHandle)
{
    LinearAllocator handleAllocator(desc->MemoryBase, desc->MemorySize);
    auto* handle = static_cast<RendererHandle*>(handleAllocator.Memory.Allocate(1, 1, 0));
    if (!handle)
        return nullptr;
    *outHandle = handle;
    LinearAllocator initAllocator(desc->MemoryBase + handleAllocator.Memory.Used, InitializationWindow);
    Renderer* renderer = AllocateObject<Renderer>(initAllocator);
    if (!renderer) {
        *outHandle = nullptr;
        return nullptr;
    }
    renderer->Window = desc->Window;
    // Set before initialisation: the presenter's creation and the upload buffers reach the device
    // through it.
    GlobalRenderer = renderer;
    if (!InitializeRenderer(renderer, &initAllocator)) {
        GlobalRenderer = nullptr;
        *outHandle = nullptr;
        return nullptr;
    }
    int64_t used = initAllocator.Memory.Used;
    renderer->FrameAllocator.Memory = Arena{desc->MemoryBase + 1 + used, desc->MemorySize - 1 - used, 0};
    return handle;
}

bool InitializeRenderer(Renderer* renderer, LinearAllocator* initAllocator)
{
    FactoryAndAdapter temporaries;
    if (FAILED(CreateDXGIFactory2(0, IID_PPV_ARGS(&temporaries.Factory))) || !temporaries.Factory)
        return false;
    temporaries.Adapter = ChooseAdapter(temporaries.Factory);
    if (!temporaries.Adapter || !CreateDevice(renderer, temporaries.Adapter))
        return false;
    temporaries.Adapter->Release();
    temporaries.Adapter = nullptr;
    renderer->RtvDescriptorSize = renderer->Device->GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE_RTV);
    return CreatePresenter(renderer, initAllocator) && CreateRootSignature(renderer) && CreatePipeline(renderer) &&
           CreateSrvHeap(renderer) &&
           CreateCommandObjects(renderer->Device, D3D12_COMMAND_LIST_TYPE_DIRECT, &renderer->CommandAllocator,
                                &renderer->CommandList) &&
           CreateCopyQueue(renderer) &&
           CreateCommandObjects(renderer->Device, D3D12_COMMAND_LIST_TYPE_COPY, &renderer->CopyAllocator,
                                &renderer->CopyCommandList) &&
           CreateStaticResources(renderer, initAllocator);
}
