// The renderer: the Direct3D 12 device and every object the frames are drawn with. Exactly one,
// built inside the renderer memory that Startup takes from the application's block, and never
// destroyed: its interfaces are held one reference each for the life of the process.
#pragma once

#include "Engine/Memory/Allocator.h"
#include "Engine/Renderer/GpuBuffer.h"

#include <windows.h>
#include <d3d12.h>

#include <cstdint>

struct Presenter;

// An empty one-byte object at the first byte of the renderer memory; its address is what renderer
// creation returns, and the host only tests it against null.
struct RendererHandle {};

struct RendererDesc {
    uint8_t* MemoryBase = nullptr; // 8-aligned
    int64_t MemorySize = 0;        // at least 0x80001: the handle and the 512 KiB initialisation window
    HWND Window = nullptr;
};

struct Renderer {
    LinearAllocator FrameAllocator; // this frame's render items; empty until initialisation succeeded
    ::Presenter* Presenter = nullptr;
    int32_t LastPresentedRefresh = -1; // the refresh the last successful present aimed at
    ID3D12Device4* Device = nullptr;
    ID3D12RootSignature* RootSignature = nullptr;
    ID3D12PipelineState* PipelineState = nullptr;
    ID3D12CommandAllocator* CommandAllocator = nullptr;
    ID3D12GraphicsCommandList* CommandList = nullptr;
    ID3D12DescriptorHeap* SrvHeap = nullptr;
    ID3D12CommandQueue* CopyQueue = nullptr;
    ID3D12CommandAllocator* CopyAllocator = nullptr;
    ID3D12GraphicsCommandList* CopyCommandList = nullptr;
    ::VertexBuffer VertexBuffer;
    ::IndexBuffer IndexBuffer;
    ::ConstantBuffer ConstantBuffer;
    ID3D12Resource* Texture = nullptr;
    uint32_t RtvDescriptorSize = 0;
    bool LatencyWaitDone = false; // a frame-latency wait was made for the next present, not yet used
    // The predicted time of the refresh the last present aimed at, in clock ticks, and whether the
    // program made that present late: its frame came to be presented less than half a refresh
    // before that refresh, its recording not having waited for the GPU.
    double LastPresentPredicted = 0.0;
    bool LastPresentProgramLate = false;
    // The last present's own calls, from the swap chain being ready for it until Present returned,
    // took a quarter of a refresh or more.
    bool LastPresentSlowCalls = false;
    // The clock time in ticks the last present's frame came to be presented.
    double LastPresentCameAt = 0.0;
    HWND Window = nullptr;

    // What the last RecordFrame recorded against: the presenter's buffer generation, and whether
    // it drew into a back buffer at all. A frame whose buffers are gone is never executed.
    uint32_t RecordedGeneration = 0;
    bool RecordedDrawable = false;
};

// The process-wide renderer: null until creation, and again if initialisation fails.
extern Renderer* GlobalRenderer;

// Builds the renderer in the memory `desc` describes, storing the handle through outHandle;
// returns the handle, or null on failure.
RendererHandle* CreateRenderer(const RendererDesc* desc, RendererHandle** outHandle);

// The single ordered sequence that builds everything the renderer owns.
bool InitializeRenderer(Renderer* renderer, LinearAllocator* initAllocator);

// Records the frame's commands into CommandList and closes it; does not execute it.
void RecordFrame();
