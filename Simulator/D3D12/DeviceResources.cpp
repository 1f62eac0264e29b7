// The device calls for resources: committed buffers and textures, their copyable footprints, and
// shader-resource views of textures.
#include "Simulator/Com/Results.h"
#include "Simulator/D3D12/DescriptorHeap.h"
#include "Simulator/D3D12/Device.h"
#include "Simulator/D3D12/Footprints.h"
#include "Simulator/D3D12/Resource.h"
#include "Simulator/D3D12/ResourceStates.h"
#include "Simulator/D3D12/System.h"

namespace D3D12 {

namespace {

constexpr UINT64 MaxBufferBytes = UINT64{1} << 30;

void Require(const char* call, bool condition, const std::string& what)
{
    if (!condition)
        Sim::Unsupported(call, what);
}

void CheckHeap(const char* call, const D3D12_HEAP_PROPERTIES& heap, D3D12_HEAP_FLAGS flags)
{
    Require(call, heap.Type == D3D12_HEAP_TYPE_DEFAULT || heap.Type == D3D12_HEAP_TYPE_UPLOAD,
            "heap type " + std::to_string(heap.Type) + " (only default and upload)");
    Require(call,
            heap.CPUPageProperty == D3D12_CPU_PAGE_PROPERTY_UNKNOWN &&
                heap.MemoryPoolPreference == D3D12_MEMORY_POOL_UNKNOWN,
            "custom heap properties");
    Require(call, heap.CreationNodeMask <= 1 && heap.VisibleNodeMask <= 1, "a node mask of more than one node");
    Require(call, flags == D3D12_HEAP_FLAG_NONE, "heap flags " + std::to_string(flags));
}

void CheckCommon(const char* call, const D3D12_RESOURCE_DESC& desc)
{
    Require(call, desc.Alignment == 0 || desc.Alignment == D3D12_DEFAULT_RESOURCE_PLACEMENT_ALIGNMENT,
            "alignment " + std::to_string(desc.Alignment));
    Require(call, desc.DepthOrArraySize == 1 && desc.MipLevels == 1, "arrays, depth or mip levels");
    Require(call, desc.SampleDesc.Count == 1 && desc.SampleDesc.Quality == 0, "multisampling");
}

void CheckBuffer(const char* call, const D3D12_RESOURCE_DESC& desc)
{
    Require(call, desc.Width > 0 && desc.Width <= MaxBufferBytes,
            "a buffer of " + std::to_string(desc.Width) + " bytes");
    Require(call,
            desc.Height == 1 && desc.Format == DXGI_FORMAT_UNKNOWN && desc.Layout == D3D12_TEXTURE_LAYOUT_ROW_MAJOR,
            "a buffer whose height, format or layout is not a buffer's");
    Require(call, desc.Flags == D3D12_RESOURCE_FLAG_NONE, "buffer flags " + std::to_string(desc.Flags));
}

void CheckTexture(const char* call, const D3D12_RESOURCE_DESC& desc)
{
    Require(call,
            desc.Width >= 1 && desc.Width <= Gpu::MaxSurfaceDimension && desc.Height >= 1 &&
                desc.Height <= Gpu::MaxSurfaceDimension,
            "a texture of " + std::to_string(desc.Width) + " x " + std::to_string(desc.Height));
    Require(call, desc.Format == DXGI_FORMAT_R8G8B8A8_UNORM,
            "texture format " + std::to_string(desc.Format) + " (only DXGI_FORMAT_R8G8B8A8_UNORM)");
    Require(call, desc.Layout == D3D12_TEXTURE_LAYOUT_UNKNOWN, "a texture layout other than the adapter's own");
    Require(call, (desc.Flags & ~D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET) == 0,
            "texture flags " + std::to_string(desc.Flags));
}

// Buffers, and two-dimensional R8G8B8A8 textures of one mip level.
void CheckResourceDescription(const char* call, const D3D12_RESOURCE_DESC& desc)
{
    CheckCommon(call, desc);
    if (desc.Dimension == D3D12_RESOURCE_DIMENSION_BUFFER)
        CheckBuffer(call, desc);
    else if (desc.Dimension == D3D12_RESOURCE_DIMENSION_TEXTURE2D)
        CheckTexture(call, desc);
    else
        Sim::Unsupported(call, "resource dimension " + std::to_string(desc.Dimension));
}

void CheckViewDescription(const char* call, const D3D12_SHADER_RESOURCE_VIEW_DESC& view, const Resource& texture)
{
    Require(call, view.Format == texture.Desc.Format, "a view in another format than its texture's");
    Require(call, view.ViewDimension == D3D12_SRV_DIMENSION_TEXTURE2D, "a view other than a two-dimensional texture's");
    Require(call, view.Shader4ComponentMapping == D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING,
            "a component mapping other than the default");
    const D3D12_TEX2D_SRV& mips = view.Texture2D;
    Require(call,
            mips.MostDetailedMip == 0 && (mips.MipLevels == 1 || mips.MipLevels == UINT(-1)) && mips.PlaneSlice == 0 &&
                mips.ResourceMinLODClamp == 0.0f,
            "a view of other mip levels, planes or level-of-detail clamps than the texture's one level");
}

} // namespace

// Resources in the upload heap stay in GENERIC_READ: made in another state, the call fails with
// E_INVALIDARG, as on Windows.
HRESULT STDMETHODCALLTYPE Device::CreateCommittedResource(const D3D12_HEAP_PROPERTIES* pHeapProperties,
                                                          D3D12_HEAP_FLAGS HeapFlags, const D3D12_RESOURCE_DESC* pDesc,
                                                          D3D12_RESOURCE_STATES InitialResourceState,
                                                          const D3D12_CLEAR_VALUE* pOptimizedClearValue,
                                                          REFIID riidResource, void** ppvResource)
{
    constexpr const char* Call = "ID3D12Device::CreateCommittedResource";
    System& system = Enter(Call, *this);
    if (HRESULT refused = CheckOutput(Call, pDesc, ppvResource); FAILED(refused))
        return refused;
    Require(Call, pHeapProperties != nullptr, "null heap properties");
    CheckHeap(Call, *pHeapProperties, HeapFlags);
    CheckResourceDescription(Call, *pDesc);
    Require(Call, pOptimizedClearValue == nullptr, "an optimised clear value");
    Require(Call, ValidState(InitialResourceState), "initial state " + StateName(InitialResourceState));
    D3D12_HEAP_TYPE heap = pHeapProperties->Type;
    bool buffer = pDesc->Dimension == D3D12_RESOURCE_DIMENSION_BUFFER;
    Require(Call, buffer || heap == D3D12_HEAP_TYPE_DEFAULT, "a texture in the upload heap");
    *ppvResource = nullptr;
    if (heap == D3D12_HEAP_TYPE_UPLOAD && InitialResourceState != D3D12_RESOURCE_STATE_GENERIC_READ)
        return Com::Refused(Call, E_INVALIDARG, Sim::Rule::UploadHeapState,
                            "an upload-heap resource must start in D3D12_RESOURCE_STATE_GENERIC_READ");
    if (system.Machine.Fails("CreateCommittedResource"))
        return Com::Failed(Call, E_OUTOFMEMORY, "PLAINPANE_SIM_FAIL");
    D3D12_RESOURCE_DESC desc = *pDesc;
    desc.Alignment = D3D12_DEFAULT_RESOURCE_PLACEMENT_ALIGNMENT;
    UINT64 address = buffer ? system.Buffers.Reserve(desc.Width) : 0;
    Resource& resource = system.Objects.Make<Resource>(desc, heap, InitialResourceState, address);
    if (buffer)
        system.Buffers.Add(address, resource);
    return resource.HandOut(riidResource, ppvResource);
}

void STDMETHODCALLTYPE Device::GetCopyableFootprints(const D3D12_RESOURCE_DESC* pResourceDesc, UINT FirstSubresource,
                                                     UINT NumSubresources, UINT64 BaseOffset,
                                                     D3D12_PLACED_SUBRESOURCE_FOOTPRINT* pLayouts, UINT* pNumRows,
                                                     UINT64* pRowSizeInBytes, UINT64* pTotalBytes)
{
    constexpr const char* Call = "ID3D12Device::GetCopyableFootprints";
    Enter(Call, *this);
    Require(Call, pResourceDesc != nullptr, "a null description");
    CheckResourceDescription(Call, *pResourceDesc);
    Require(Call, FirstSubresource == 0 && NumSubresources == 1, "subresources other than the one of a mip level");
    Footprint footprint = FootprintOf(*pResourceDesc, BaseOffset);
    if (pLayouts)
        *pLayouts = footprint.Placed;
    if (pNumRows)
        *pNumRows = footprint.Rows;
    if (pRowSizeInBytes)
        *pRowSizeInBytes = footprint.RowBytes;
    if (pTotalBytes)
        *pTotalBytes = footprint.Placed.Offset - BaseOffset +
                       FootprintBytes(footprint.Placed.Footprint, footprint.RowBytes);
}

// A view written through a bad handle is not written, when validation only warns.
void STDMETHODCALLTYPE Device::CreateShaderResourceView(ID3D12Resource* pResource,
                                                        const D3D12_SHADER_RESOURCE_VIEW_DESC* pDesc,
                                                        D3D12_CPU_DESCRIPTOR_HANDLE DestDescriptor)
{
    constexpr const char* Call = "ID3D12Device::CreateShaderResourceView";
    Enter(Call, *this);
    Resource& texture = Ours<Resource>(Call, pResource);
    Require(Call, !texture.IsBuffer(), "a view of a buffer");
    if (pDesc)
        CheckViewDescription(Call, *pDesc, texture);
    std::optional<DescriptorPlace> place = FindDescriptor(Call, "writes to", DestDescriptor,
                                                          D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV);
    if (place)
        place->Heap->Write(place->Index, ShaderResourceView{&texture, texture.Desc.Format});
}

} // namespace D3D12
