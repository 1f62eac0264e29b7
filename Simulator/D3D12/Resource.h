// A resource: its description, its bytes, its state, and the pixel work still pending on it.
// Committed buffers and textures live in the default or the upload heap; a swap chain's buffers
// are default-heap textures too. Textures are R8G8B8A8 with rows RowPitch bytes apart; buffers
// have a GPU virtual address.
#pragma once

#include "Simulator/Com/ComObject.h"
#include "Simulator/D3D12/Work/PixelWork.h"
#include "Simulator/D3D12/ZeroedAllocator.h"
#include "Simulator/Gpu/Gpu.h"

#include <d3d12.h>

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace D3D12 {

// The first two floats of a root constant buffer, as a draw read them.
struct FrameItem {
    float X = 0.0f;
    float Y = 0.0f;
};

// How a resource came to its state within the command list being submitted: implicitly promoted
// from the common state to read or to write it, or not at all (as created, or by a barrier).
enum class Promotion : uint8_t { None, Read, Write };

// How many presents of a back buffer are queued for the screen or on it (the swap chain counts them
// up and down), and how many were ever taken. A present taken after a command list was submitted
// waits for that list's work, so the GPU tells it apart from the presents made before.
class PresentationCount {
public:
    PresentationCount& operator++();
    PresentationCount& operator--();
    operator uint32_t() const { return Count; }
    uint64_t Taken() const { return Total; }

private:
    uint32_t Count = 0;
    uint64_t Total = 0;
};

class CommandQueue;

// An execution of a command list that uses a resource: its queue and its number there.
struct QueueUse {
    const CommandQueue* Queue = nullptr;
    uint64_t Execution = 0;
};

class Resource final
    : public Com::ComObject<ID3D12Resource, ID3D12Pageable, ID3D12DeviceChild, ID3D12Object, IUnknown> {
public:
    static constexpr const char* Kind = "ID3D12Resource";
    // Bytes kept behind an upload buffer's own: what the program writes through a mapping past the
    // buffer's end lands there and is found.
    static constexpr size_t GuardBytes = 4096;
    static constexpr uint8_t GuardValue = 0xA5;
    // Pending work on one target beyond this is run rather than kept: a program that never clears
    // its target whole would otherwise keep every draw it ever made.
    static constexpr size_t MaxPendingWork = 256;

    // `gpuAddress`: a buffer's place in the GPU address space; 0 for textures.
    Resource(std::string name, const D3D12_RESOURCE_DESC& desc, D3D12_HEAP_TYPE heap, D3D12_RESOURCE_STATES state,
             UINT64 gpuAddress);

    // A swap chain's buffer of the given size: a render target, zero-filled, in the present state.
    static Resource& MakeBackBuffer(UINT width, UINT height);

    HRESULT STDMETHODCALLTYPE Map(UINT Subresource, const D3D12_RANGE* pReadRange, void** ppData) override;
    void STDMETHODCALLTYPE Unmap(UINT Subresource, const D3D12_RANGE* pWrittenRange) override;
    D3D12_RESOURCE_DESC STDMETHODCALLTYPE GetDesc() override;
    D3D12_GPU_VIRTUAL_ADDRESS STDMETHODCALLTYPE GetGPUVirtualAddress() override;

    bool IsBuffer() const { return Desc.Dimension == D3D12_RESOURCE_DIMENSION_BUFFER; }
    // The resource's own bytes, a buffer's width or a texture's rows, once its pending work has run:
    // every read of the bytes comes through here.
    std::span<uint8_t> Contents();
    // The size of Contents(), found without running the pending work.
    size_t ContentSize() const { return Bytes.empty() ? 0 : Size; }
    // A texture as the rasterizer writes and reads it, once its pending work has run.
    Gpu::Surface Surface();
    Gpu::ConstSurface ConstSurface();
    // A texture as it is, pending work not run: for checks that look at its shape only.
    Gpu::Surface SurfaceAsIs();

    // The rasterizer's part of a draw or clear into this render target, at the command's GPU time.
    // Pending work elsewhere that reads the target runs first; work that sets every byte drops the
    // pending work before it, which nobody saw.
    void Defer(std::unique_ptr<PixelWork> work);
    // Runs the pending work into this resource, in the order it was executed.
    void Settle();
    // The GPU is about to write this resource: the pending work elsewhere that reads it runs first.
    void BeforeWrite();
    // Drops the pending work unseen, when nobody can read the resource any more.
    void DropPendingWork();
    size_t PendingWork() const { return Pending.size(); }

    // Bytes the program wrote past the end of this mapped buffer break the rule mapped-range.
    void CheckGuard(const char* call);

    const D3D12_RESOURCE_DESC Desc;
    const D3D12_HEAP_TYPE Heap;
    const UINT RowPitch; // bytes between two rows of a texture; a buffer's width
    const UINT64 GpuAddress;
    // The state as of the work submitted so far, as a debug layer tracks it, and how it got there.
    D3D12_RESOURCE_STATES State;
    Promotion Promoted = Promotion::None;
    // The last submitted executions that write and that read it, which work on another queue must
    // be ordered after by a fence while the GPU has not finished them.
    QueueUse LastWrite;
    QueueUse LastRead;
    // The contents, and behind an upload buffer's its guard; pending work may still owe some of
    // them, so they are read through Contents(). Emptied when nothing holds the resource any more.
    ZeroedBytes Bytes;
    // A back buffer's frame: the first two floats of the root constant buffer of the first draw
    // into it since it was last presented; empty while nothing has been drawn. The draw's
    // execution fills it; the swap chain takes it when the present's GPU work is done.
    std::optional<D3D12::FrameItem> FrameItem;
    // Presents of this buffer that are queued for the screen or on it: drawing into it then is
    // drawing into a displayed buffer.
    PresentationCount Presentations;

protected:
    void Unused() override;

private:
    std::span<uint8_t> OwnBytes();
    void StopMapping();
    bool PendingWorkReads(const Resource& resource) const;
    void KeepRoom(std::vector<std::unique_ptr<PixelWork>>& work);
    void Unlist();

    const size_t Size;
    std::vector<std::unique_ptr<PixelWork>> Pending; // in the order it was executed
    uint32_t Maps = 0;                               // Map calls not yet matched by Unmap
};

// Every buffer the program keeps mapped is checked for writes past its end.
void CheckMappedBuffers(const char* call);

} // namespace D3D12
