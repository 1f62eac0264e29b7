#include "Simulator/D3D12/DescriptorHeap.h"

#include "Simulator/D3D12/Resource.h"
#include "Simulator/D3D12/System.h"
#include "Simulator/Machine/Fatal.h"
#include "Simulator/Machine/Quoting.h"

namespace D3D12 {

DescriptorHeap::DescriptorHeap(std::string name, const D3D12_DESCRIPTOR_HEAP_DESC& desc, DescriptorAddresses& addresses)
    : ComObject(std::move(name)),
      Desc(desc),
      Increment(DescriptorIncrement(desc.Type)),
      CpuStart(addresses.NextCpuStart()),
      GpuStart(addresses.NextGpuStart((desc.Flags & D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE) != 0)),
      Views(desc.NumDescriptors),
      LastWritten(desc.NumDescriptors)
{
    addresses.Add(*this);
}

void DescriptorHeap::Write(UINT index, const Descriptor& descriptor)
{
    Views[index] = descriptor;
    LastWritten[index] = ++WriteCount;
}

D3D12_CPU_DESCRIPTOR_HANDLE STDMETHODCALLTYPE DescriptorHeap::GetCPUDescriptorHandleForHeapStart()
{
    Enter("ID3D12DescriptorHeap::GetCPUDescriptorHandleForHeapStart", *this);
    return D3D12_CPU_DESCRIPTOR_HANDLE{CpuStart};
}

// A heap that shaders cannot see has no GPU address: the handle is null.
D3D12_GPU_DESCRIPTOR_HANDLE STDMETHODCALLTYPE DescriptorHeap::GetGPUDescriptorHandleForHeapStart()
{
    Enter("ID3D12DescriptorHeap::GetGPUDescriptorHandleForHeapStart", *this);
    return D3D12_GPU_DESCRIPTOR_HANDLE{GpuStart};
}

std::optional<DescriptorPlace> FindDescriptor(const char* call, const char* use, D3D12_CPU_DESCRIPTOR_HANDLE handle,
                                              D3D12_DESCRIPTOR_HEAP_TYPE type)
{
    std::optional<DescriptorPlace> place = System::Current().Descriptors.Find(handle);
    if (!place || place->Heap->Desc.Type != type) {
        std::string where = place ? "lies in " + place->Heap->Name() + ", a " + HeapTypeName(place->Heap->Desc.Type) +
                                        " heap"
                                  : "is no descriptor of any heap";
        Sim::Violation(Sim::Rule::DescriptorHandle,
                       std::string(call) + " " + use + " handle " + Sim::Hex(handle.ptr) + ", which " + where);
        return std::nullopt;
    }
    place->Heap->CheckAlive(call);
    return place;
}

Resource* RenderTargetAt(const char* call, D3D12_CPU_DESCRIPTOR_HANDLE handle)
{
    std::optional<DescriptorPlace> place = FindDescriptor(call, "reads", handle, D3D12_DESCRIPTOR_HEAP_TYPE_RTV);
    if (!place)
        return nullptr;
    auto* view = std::get_if<RenderTargetView>(&place->Heap->Descriptors()[place->Index]);
    if (!view) {
        Sim::Violation(Sim::Rule::DescriptorContent, std::string(call) + " reads descriptor " +
                                                         std::to_string(place->Index) + " of " + place->Heap->Name() +
                                                         ", which holds no render-target view");
        return nullptr;
    }
    view->Target->CheckAlive(call);
    return view->Target;
}

Resource* TextureAt(const char* call, const DescriptorHeap& heap, UINT index)
{
    auto* view = std::get_if<ShaderResourceView>(&heap.Descriptors()[index]);
    if (!view) {
        Sim::Violation(Sim::Rule::DescriptorContent, std::string(call) + " reads descriptor " + std::to_string(index) +
                                                         " of " + heap.Name() +
                                                         ", which holds no shader-resource view");
        return nullptr;
    }
    return view->Texture;
}

UINT DescriptorIncrement(D3D12_DESCRIPTOR_HEAP_TYPE type)
{
    switch (type) {
    case D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV:
        return 64;
    case D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER:
        return 16;
    case D3D12_DESCRIPTOR_HEAP_TYPE_RTV:
        return 32;
    case D3D12_DESCRIPTOR_HEAP_TYPE_DSV:
        return 24;
    default:
        Sim::Unsupported("ID3D12Device::GetDescriptorHandleIncrementSize", "heap type " + std::to_string(type));
    }
}

const char* HeapTypeName(D3D12_DESCRIPTOR_HEAP_TYPE type)
{
    switch (type) {
    case D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV:
        return "CBV_SRV_UAV";
    case D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER:
        return "SAMPLER";
    case D3D12_DESCRIPTOR_HEAP_TYPE_RTV:
        return "RTV";
    case D3D12_DESCRIPTOR_HEAP_TYPE_DSV:
        return "DSV";
    default:
        return "unknown";
    }
}

} // namespace D3D12
