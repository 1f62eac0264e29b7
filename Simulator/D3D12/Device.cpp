#include "Simulator/D3D12/Device.h"

#include "Simulator/D3D12/CommandAllocator.h"
#include "Simulator/D3D12/CommandList.h"
#include "Simulator/D3D12/CommandQueue.h"
#include "Simulator/D3D12/DescriptorHeap.h"
#include "Simulator/D3D12/Fence.h"
#include "Simulator/D3D12/Resource.h"
#include "Simulator/D3D12/System.h"
#include "Simulator/Machine/Fatal.h"

namespace D3D12 {

namespace {

// Descriptors in one heap; more is beyond what the simulator models.
constexpr UINT MaxDescriptors = 1u << 20;

// The simulator's queues and lists are of the direct and the copy type.
void CheckListType(const char* call, D3D12_COMMAND_LIST_TYPE type)
{
    if (type != D3D12_COMMAND_LIST_TYPE_DIRECT && type != D3D12_COMMAND_LIST_TYPE_COPY)
        Sim::Unsupported(call, std::string("the ") + ListTypeName(type) + " type");
}

void CheckHeapDescription(const char* call, const D3D12_DESCRIPTOR_HEAP_DESC& desc)
{
    bool visible = desc.Flags == D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE;
    if (desc.Type == D3D12_DESCRIPTOR_HEAP_TYPE_RTV && desc.Flags != D3D12_DESCRIPTOR_HEAP_FLAG_NONE)
        Sim::Unsupported(call, "a render-target-view heap with flags " + std::to_string(desc.Flags));
    else if (desc.Type == D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV && !visible &&
             desc.Flags != D3D12_DESCRIPTOR_HEAP_FLAG_NONE)
        Sim::Unsupported(call, "a CBV_SRV_UAV heap with flags " + std::to_string(desc.Flags));
    else if (desc.Type != D3D12_DESCRIPTOR_HEAP_TYPE_RTV && desc.Type != D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV)
        Sim::Unsupported(call, std::string("a heap of type ") + HeapTypeName(desc.Type));
    if (desc.NumDescriptors == 0 || desc.NumDescriptors > MaxDescriptors)
        Sim::Unsupported(call, "a heap of " + std::to_string(desc.NumDescriptors) + " descriptors");
    if (desc.NodeMask != 0)
        Sim::Unsupported(call, "node mask " + std::to_string(desc.NodeMask));
}

} // namespace

HRESULT CheckOutput(const char* call, const void* description, void** out)
{
    if (!out)
        Sim::Unsupported(call, "a null output pointer (a call that only checks its arguments)");
    if (!description) {
        *out = nullptr;
        return Com::Refused(call, E_INVALIDARG, Sim::Rule::NullArgument, "a null description");
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE Device::CreateCommandQueue(const D3D12_COMMAND_QUEUE_DESC* pDesc, REFIID riid,
                                                     void** ppCommandQueue)
{
    constexpr const char* Call = "ID3D12Device::CreateCommandQueue";
    System& system = Enter(Call, *this);
    if (HRESULT refused = CheckOutput(Call, pDesc, ppCommandQueue); FAILED(refused))
        return refused;
    CheckListType(Call, pDesc->Type);
    if (pDesc->Priority != D3D12_COMMAND_QUEUE_PRIORITY_NORMAL)
        Sim::Unsupported(Call, "priority " + std::to_string(pDesc->Priority));
    if (pDesc->Flags != D3D12_COMMAND_QUEUE_FLAG_NONE)
        Sim::Unsupported(Call, "flags " + std::to_string(pDesc->Flags));
    if (pDesc->NodeMask != 0)
        Sim::Unsupported(Call, "node mask " + std::to_string(pDesc->NodeMask));
    return system.Objects.Create<CommandQueue>("CreateCommandQueue", riid, ppCommandQueue, *this, pDesc->Type);
}

HRESULT STDMETHODCALLTYPE Device::CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE type, REFIID riid,
                                                         void** ppCommandAllocator)
{
    constexpr const char* Call = "ID3D12Device::CreateCommandAllocator";
    System& system = Enter(Call, *this);
    if (HRESULT refused = CheckOutput(Call, &type, ppCommandAllocator); FAILED(refused))
        return refused;
    CheckListType(Call, type);
    return system.Objects.Create<CommandAllocator>("CreateCommandAllocator", riid, ppCommandAllocator, type);
}

HRESULT STDMETHODCALLTYPE Device::CreateCommandList1(UINT nodeMask, D3D12_COMMAND_LIST_TYPE type,
                                                     D3D12_COMMAND_LIST_FLAGS flags, REFIID riid, void** ppCommandList)
{
    constexpr const char* Call = "ID3D12Device4::CreateCommandList1";
    System& system = Enter(Call, *this);
    if (HRESULT refused = CheckOutput(Call, &type, ppCommandList); FAILED(refused))
        return refused;
    CheckListType(Call, type);
    if (nodeMask != 0)
        Sim::Unsupported(Call, "node mask " + std::to_string(nodeMask));
    if (flags != D3D12_COMMAND_LIST_FLAG_NONE)
        Sim::Unsupported(Call, "flags " + std::to_string(flags));
    return system.Objects.Create<CommandList>("CreateCommandList1", riid, ppCommandList, type);
}

HRESULT STDMETHODCALLTYPE Device::CreateFence(UINT64 InitialValue, D3D12_FENCE_FLAGS Flags, REFIID riid, void** ppFence)
{
    constexpr const char* Call = "ID3D12Device::CreateFence";
    System& system = Enter(Call, *this);
    if (HRESULT refused = CheckOutput(Call, &Flags, ppFence); FAILED(refused))
        return refused;
    if (Flags != D3D12_FENCE_FLAG_NONE)
        Sim::Unsupported(Call, "flags " + std::to_string(Flags));
    return system.Objects.Create<Fence>("CreateFence", riid, ppFence, InitialValue);
}

HRESULT STDMETHODCALLTYPE Device::CreateDescriptorHeap(const D3D12_DESCRIPTOR_HEAP_DESC* pDescriptorHeapDesc,
                                                       REFIID riid, void** ppvHeap)
{
    constexpr const char* Call = "ID3D12Device::CreateDescriptorHeap";
    System& system = Enter(Call, *this);
    if (HRESULT refused = CheckOutput(Call, pDescriptorHeapDesc, ppvHeap); FAILED(refused))
        return refused;
    CheckHeapDescription(Call, *pDescriptorHeapDesc);
    return system.Objects.Create<DescriptorHeap>("CreateDescriptorHeap", riid, ppvHeap, *pDescriptorHeapDesc,
                                                 system.Descriptors);
}

UINT STDMETHODCALLTYPE Device::GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE DescriptorHeapType)
{
    Enter("ID3D12Device::GetDescriptorHandleIncrementSize", *this);
    return DescriptorIncrement(DescriptorHeapType);
}

// A view written through a bad handle is not written, when validation only warns.
void STDMETHODCALLTYPE Device::CreateRenderTargetView(ID3D12Resource* pResource,
                                                      const D3D12_RENDER_TARGET_VIEW_DESC* pDesc,
                                                      D3D12_CPU_DESCRIPTOR_HANDLE DestDescriptor)
{
    constexpr const char* Call = "ID3D12Device::CreateRenderTargetView";
    Enter(Call, *this);
    if (pDesc)
        Sim::Unsupported(Call, "a view description (only the default view)");
    Resource& resource = Ours<Resource>(Call, pResource);
    std::optional<DescriptorPlace> place = FindDescriptor(Call, "writes to", DestDescriptor,
                                                          D3D12_DESCRIPTOR_HEAP_TYPE_RTV);
    if (!place)
        return;
    if (!(resource.Desc.Flags & D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET)) {
        Sim::Violation(Sim::Rule::RenderTargetResource,
                       std::string(Call) + " for " + resource.Name() + ", which was not made to be a render target");
        return;
    }
    place->Heap->Write(place->Index, RenderTargetView{&resource, resource.Desc.Format});
}

} // namespace D3D12
