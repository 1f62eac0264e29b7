#include "Simulator/D3D12/Resource.h"

#include "Simulator/D3D12/System.h"

namespace D3D12 {

namespace {

constexpr UINT BytesPerPixel = 4;

UINT RowPitchOf(const D3D12_RESOURCE_DESC& desc)
{
    return static_cast<UINT>(desc.Dimension == D3D12_RESOURCE_DIMENSION_BUFFER ? desc.Width
                                                                               : desc.Width * BytesPerPixel);
}

size_t SizeOf(const D3D12_RESOURCE_DESC& desc)
{
    return desc.Dimension == D3D12_RESOURCE_DIMENSION_BUFFER ? size_t(desc.Width)
                                                             : size_t(RowPitchOf(desc)) * desc.Height;
}

} // namespace

PresentationCount& PresentationCount::operator++()
{
    ++Count;
    ++Total;
    return *this;
}

PresentationCount& PresentationCount::operator--()
{
    if (Count == 0)
        Sim::SimulatorFault("a back buffer left the screen more often than it was presented");
    --Count;
    return *this;
}

Resource::Resource(std::string name, const D3D12_RESOURCE_DESC& desc, D3D12_HEAP_TYPE heap, D3D12_RESOURCE_STATES state,
                   UINT64 gpuAddress)
    : ComObject(std::move(name)),
      Desc(desc),
      Heap(heap),
      RowPitch(RowPitchOf(desc)),
      GpuAddress(gpuAddress),
      State(state),
      Size(SizeOf(desc))
{
    // Room for the guard first: growing would copy every byte, and touch every page, of zeros.
    bool guarded = heap == D3D12_HEAP_TYPE_UPLOAD;
    Bytes.reserve(Size + (guarded ? GuardBytes : 0));
    Bytes.resize(Size);
    if (guarded)
        Bytes.resize(Size + GuardBytes, GuardValue);
}

Resource& Resource::MakeBackBuffer(UINT width, UINT height)
{
    D3D12_RESOURCE_DESC desc{};
    desc.Dimension = D3D12_RESOURCE_DIMENSION_TEXTURE2D;
    desc.Alignment = D3D12_DEFAULT_RESOURCE_PLACEMENT_ALIGNMENT;
    desc.Width = width;
    desc.Height = height;
    desc.DepthOrArraySize = 1;
    desc.MipLevels = 1;
    desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc = DXGI_SAMPLE_DESC{1, 0};
    desc.Layout = D3D12_TEXTURE_LAYOUT_UNKNOWN;
    desc.Flags = D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET;
    return System::Current().Objects.Make<Resource>(desc, D3D12_HEAP_TYPE_DEFAULT, D3D12_RESOURCE_STATE_PRESENT, 0);
}

D3D12_RESOURCE_DESC STDMETHODCALLTYPE Resource::GetDesc()
{
    Enter("ID3D12Resource::GetDesc", *this);
    return Desc;
}

// Only buffers have an address; a texture's is 0.
D3D12_GPU_VIRTUAL_ADDRESS STDMETHODCALLTYPE Resource::GetGPUVirtualAddress()
{
    Enter("ID3D12Resource::GetGPUVirtualAddress", *this);
    return GpuAddress;
}

std::span<uint8_t> Resource::Contents()
{
    Settle();
    return OwnBytes();
}

Gpu::Surface Resource::Surface()
{
    Settle();
    return SurfaceAsIs();
}

Gpu::ConstSurface Resource::ConstSurface()
{
    Gpu::Surface surface = Surface();
    return Gpu::ConstSurface{surface.Data, surface.Width, surface.Height, surface.RowPitch};
}

Gpu::Surface Resource::SurfaceAsIs()
{
    return Gpu::Surface{OwnBytes(), static_cast<uint32_t>(Desc.Width), Desc.Height, RowPitch};
}

// Behind an upload buffer's own bytes lies its guard.
std::span<uint8_t> Resource::OwnBytes()
{
    return {Bytes.data(), ContentSize()};
}

void Resource::Unused()
{
    DropPendingWork();
    if (Maps > 0)
        StopMapping();
    Bytes = ZeroedBytes();
}

} // namespace D3D12
