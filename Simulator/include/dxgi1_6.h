// DXGI 1.2 to 1.6: the flip-model swap chain for a window, its frame-latency waitable object and
// back-buffer index, the factory that enumerates adapters by GPU preference, and the adapter's
// description with its flags. Declared for the simulated machine; implemented in Simulator/Dxgi.
#pragma once

#include <dxgi.h>

// ---- Swap chain records --------------------------------------------------------------------------

typedef enum DXGI_SCALING : int {
    DXGI_SCALING_STRETCH = 0,
    DXGI_SCALING_NONE = 1,
    DXGI_SCALING_ASPECT_RATIO_STRETCH = 2,
} DXGI_SCALING;

typedef enum DXGI_ALPHA_MODE : int {
    DXGI_ALPHA_MODE_UNSPECIFIED = 0,
    DXGI_ALPHA_MODE_PREMULTIPLIED = 1,
    DXGI_ALPHA_MODE_STRAIGHT = 2,
    DXGI_ALPHA_MODE_IGNORE = 3,
} DXGI_ALPHA_MODE;

typedef struct DXGI_SWAP_CHAIN_DESC1 {
    UINT Width;
    UINT Height;
    DXGI_FORMAT Format;
    BOOL Stereo;
    DXGI_SAMPLE_DESC SampleDesc;
    DXGI_USAGE BufferUsage;
    UINT BufferCount;
    DXGI_SCALING Scaling;
    DXGI_SWAP_EFFECT SwapEffect;
    DXGI_ALPHA_MODE AlphaMode;
    UINT Flags;
} DXGI_SWAP_CHAIN_DESC1;

typedef struct DXGI_SWAP_CHAIN_FULLSCREEN_DESC {
    DXGI_RATIONAL RefreshRate;
    DXGI_MODE_SCANLINE_ORDER ScanlineOrdering;
    DXGI_MODE_SCALING Scaling;
    BOOL Windowed;
} DXGI_SWAP_CHAIN_FULLSCREEN_DESC;

// ---- Adapter records -----------------------------------------------------------------------------

typedef enum DXGI_ADAPTER_FLAG3 : int {
    DXGI_ADAPTER_FLAG3_NONE = 0,
    DXGI_ADAPTER_FLAG3_REMOTE = 1,
    DXGI_ADAPTER_FLAG3_SOFTWARE = 2,
    DXGI_ADAPTER_FLAG3_ACG_COMPATIBLE = 4,
    DXGI_ADAPTER_FLAG3_SUPPORT_MONITORED_FENCES = 8,
    DXGI_ADAPTER_FLAG3_SUPPORT_NON_MONITORED_FENCES = 0x10,
    DXGI_ADAPTER_FLAG3_KEEP_ALIVE = 0x20,
    DXGI_ADAPTER_FLAG3_FORCE_DWORD = -1, // all 32 bits
} DXGI_ADAPTER_FLAG3;
DEFINE_ENUM_FLAG_OPERATORS(DXGI_ADAPTER_FLAG3);

typedef enum DXGI_GRAPHICS_PREEMPTION_GRANULARITY : int {
    DXGI_GRAPHICS_PREEMPTION_DMA_BUFFER_BOUNDARY = 0,
    DXGI_GRAPHICS_PREEMPTION_PRIMITIVE_BOUNDARY = 1,
    DXGI_GRAPHICS_PREEMPTION_TRIANGLE_BOUNDARY = 2,
    DXGI_GRAPHICS_PREEMPTION_PIXEL_BOUNDARY = 3,
    DXGI_GRAPHICS_PREEMPTION_INSTRUCTION_BOUNDARY = 4,
} DXGI_GRAPHICS_PREEMPTION_GRANULARITY;

typedef enum DXGI_COMPUTE_PREEMPTION_GRANULARITY : int {
    DXGI_COMPUTE_PREEMPTION_DMA_BUFFER_BOUNDARY = 0,
    DXGI_COMPUTE_PREEMPTION_DISPATCH_BOUNDARY = 1,
    DXGI_COMPUTE_PREEMPTION_THREAD_GROUP_BOUNDARY = 2,
    DXGI_COMPUTE_PREEMPTION_THREAD_BOUNDARY = 3,
    DXGI_COMPUTE_PREEMPTION_INSTRUCTION_BOUNDARY = 4,
} DXGI_COMPUTE_PREEMPTION_GRANULARITY;

typedef struct DXGI_ADAPTER_DESC3 {
    WCHAR Description[128];
    UINT VendorId;
    UINT DeviceId;
    UINT SubSysId;
    UINT Revision;
    SIZE_T DedicatedVideoMemory;
    SIZE_T DedicatedSystemMemory;
    SIZE_T SharedSystemMemory;
    LUID AdapterLuid;
    DXGI_ADAPTER_FLAG3 Flags;
    DXGI_GRAPHICS_PREEMPTION_GRANULARITY GraphicsPreemptionGranularity;
    DXGI_COMPUTE_PREEMPTION_GRANULARITY ComputePreemptionGranularity;
} DXGI_ADAPTER_DESC3;

typedef enum DXGI_GPU_PREFERENCE : int {
    DXGI_GPU_PREFERENCE_UNSPECIFIED = 0,
    DXGI_GPU_PREFERENCE_MINIMUM_POWER = 1,
    DXGI_GPU_PREFERENCE_HIGH_PERFORMANCE = 2,
} DXGI_GPU_PREFERENCE;

// ---- Adapters ------------------------------------------------------------------------------------

struct IDXGIAdapter2 : public IDXGIAdapter1 {};
SIM_INTERFACE_ID(IDXGIAdapter2, 0x14);

struct IDXGIAdapter3 : public IDXGIAdapter2 {};
SIM_INTERFACE_ID(IDXGIAdapter3, 0x15);

struct IDXGIAdapter4 : public IDXGIAdapter3 {
    virtual HRESULT STDMETHODCALLTYPE GetDesc3(DXGI_ADAPTER_DESC3* pDesc) = 0;
};
SIM_INTERFACE_ID(IDXGIAdapter4, 0x16);

// ---- Swap chains ---------------------------------------------------------------------------------

struct IDXGISwapChain1 : public IDXGISwapChain {};
SIM_INTERFACE_ID(IDXGISwapChain1, 0x21);

struct IDXGISwapChain2 : public IDXGISwapChain1 {
    virtual HRESULT STDMETHODCALLTYPE SetMaximumFrameLatency(UINT MaxLatency) = 0;
    virtual HANDLE STDMETHODCALLTYPE GetFrameLatencyWaitableObject() = 0;
};
SIM_INTERFACE_ID(IDXGISwapChain2, 0x22);

struct IDXGISwapChain3 : public IDXGISwapChain2 {
    virtual UINT STDMETHODCALLTYPE GetCurrentBackBufferIndex() = 0;
};
SIM_INTERFACE_ID(IDXGISwapChain3, 0x23);

// ---- Factories -----------------------------------------------------------------------------------

struct IDXGIFactory2 : public IDXGIFactory1 {
    virtual HRESULT STDMETHODCALLTYPE CreateSwapChainForHwnd(IUnknown* pDevice, HWND hWnd,
                                                             const DXGI_SWAP_CHAIN_DESC1* pDesc,
                                                             const DXGI_SWAP_CHAIN_FULLSCREEN_DESC* pFullscreenDesc,
                                                             IDXGIOutput* pRestrictToOutput,
                                                             IDXGISwapChain1** ppSwapChain) = 0;
};
SIM_INTERFACE_ID(IDXGIFactory2, 0x1A);

struct IDXGIFactory3 : public IDXGIFactory2 {};
SIM_INTERFACE_ID(IDXGIFactory3, 0x1B);

struct IDXGIFactory4 : public IDXGIFactory3 {};
SIM_INTERFACE_ID(IDXGIFactory4, 0x1C);

struct IDXGIFactory5 : public IDXGIFactory4 {};
SIM_INTERFACE_ID(IDXGIFactory5, 0x1D);

struct IDXGIFactory6 : public IDXGIFactory5 {
    virtual HRESULT STDMETHODCALLTYPE EnumAdapterByGpuPreference(UINT Adapter, DXGI_GPU_PREFERENCE GpuPreference,
                                                                 REFIID riid, void** ppvAdapter) = 0;
};
SIM_INTERFACE_ID(IDXGIFactory6, 0x1E);

HRESULT WINAPI CreateDXGIFactory2(UINT Flags, REFIID riid, void** ppFactory);
