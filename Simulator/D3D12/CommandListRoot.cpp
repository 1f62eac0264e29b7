// The command-list calls that bind the root signature, the shader-visible descriptor heap and the
// root arguments. Arguments are checked against the bound root signature when they are recorded.
#include "Simulator/D3D12/CommandList.h"

#include "Simulator/D3D12/DescriptorHeap.h"
#include "Simulator/D3D12/Resource.h"
#include "Simulator/D3D12/RootSignature.h"
#include "Simulator/D3D12/System.h"
#include "Simulator/Machine/Fatal.h"
#include "Simulator/Machine/Quoting.h"

namespace D3D12 {

namespace {

const char* ParameterTypeName(D3D12_ROOT_PARAMETER_TYPE type)
{
    return type == D3D12_ROOT_PARAMETER_TYPE_CBV ? "a root constant-buffer view" : "a descriptor table";
}

} // namespace

// A root signature other than the bound one starts with no arguments set.
void STDMETHODCALLTYPE CommandList::SetGraphicsRootSignature(ID3D12RootSignature* pRootSignature)
{
    constexpr const char* Call = "ID3D12GraphicsCommandList::SetGraphicsRootSignature";
    Enter(Call, *this);
    RootSignature& signature = Ours<RootSignature>(Call, pRootSignature);
    if (!Recordable(Call) || Bound.Signature == &signature)
        return;
    Bound.Signature = &signature;
    Bound.Arguments.assign(signature.Layout.Parameters.size(), RootArgument{});
}

void STDMETHODCALLTYPE CommandList::SetDescriptorHeaps(UINT NumDescriptorHeaps,
                                                       ID3D12DescriptorHeap* const* ppDescriptorHeaps)
{
    constexpr const char* Call = "ID3D12GraphicsCommandList::SetDescriptorHeaps";
    Enter(Call, *this);
    if (NumDescriptorHeaps != 1 || !ppDescriptorHeaps)
        Sim::Unsupported(Call, std::to_string(NumDescriptorHeaps) + " heaps (only one CBV_SRV_UAV heap)");
    DescriptorHeap& heap = Ours<DescriptorHeap>(Call, ppDescriptorHeaps[0]);
    if (!Recordable(Call))
        return;
    if (heap.Desc.Type != D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV || !heap.GpuStart) {
        Sim::Violation(Sim::Rule::DescriptorHeap, std::string(Call) + " with " + heap.Name() + ", a " +
                                                      HeapTypeName(heap.Desc.Type) + " heap that shaders cannot see");
        return;
    }
    Bound.ShaderHeap = &heap;
}

RootArgument* CommandList::Argument(const char* call, UINT index, D3D12_ROOT_PARAMETER_TYPE type)
{
    if (!Bound.Signature) {
        Sim::Violation(Sim::Rule::RootParameter,
                       std::string(call) + " on " + Name() + ", which has no root signature set");
        return nullptr;
    }
    const std::vector<RootParameter>& parameters = Bound.Signature->Layout.Parameters;
    auto what = [&] {
        return std::string(call) + " sets root parameter " + std::to_string(index) + " of " + Bound.Signature->Name() +
               " as " + ParameterTypeName(type);
    };
    if (index >= parameters.size()) {
        Sim::Violation(Sim::Rule::RootParameter,
                       what() + ", which has only " + std::to_string(parameters.size()) + " parameters");
        return nullptr;
    }
    if (parameters[index].Type != type) {
        Sim::Violation(Sim::Rule::RootParameter,
                       what() + ", but the parameter is " + ParameterTypeName(parameters[index].Type));
        return nullptr;
    }
    return &Bound.Arguments[index];
}

// The table's descriptors must lie in the heap set for the shaders, and all of its ranges inside it.
void STDMETHODCALLTYPE CommandList::SetGraphicsRootDescriptorTable(UINT RootParameterIndex,
                                                                   D3D12_GPU_DESCRIPTOR_HANDLE BaseDescriptor)
{
    constexpr const char* Call = "ID3D12GraphicsCommandList::SetGraphicsRootDescriptorTable";
    System& system = Enter(Call, *this);
    if (!Recordable(Call))
        return;
    RootArgument* argument = Argument(Call, RootParameterIndex, D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE);
    if (!argument)
        return;
    std::optional<DescriptorPlace> place = system.Descriptors.Find(BaseDescriptor);
    if (!place)
        return Sim::Violation(Sim::Rule::DescriptorHandle, std::string(Call) + " with handle " +
                                                               Sim::Hex(BaseDescriptor.ptr) +
                                                               ", which is no descriptor of a shader-visible heap");
    place->Heap->CheckAlive(Call);
    if (place->Heap != Bound.ShaderHeap)
        return Sim::Violation(Sim::Rule::DescriptorHeap, std::string(Call) + " with a descriptor of " +
                                                             place->Heap->Name() +
                                                             ", which is not the heap set by SetDescriptorHeaps");
    UINT size = Bound.Signature->Layout.Parameters[RootParameterIndex].TableSize;
    if (UINT64{place->Index} + size > place->Heap->Desc.NumDescriptors)
        return Sim::Violation(Sim::Rule::DescriptorRange,
                              std::string(Call) + ": the table of " + std::to_string(size) +
                                  " descriptors from descriptor " + std::to_string(place->Index) +
                                  " reaches past the end of " + place->Heap->Name() + " (" +
                                  std::to_string(place->Heap->Desc.NumDescriptors) + " descriptors)");
    *argument = RootArgument{RootArgument::Kind::Table, place->Heap, place->Index, nullptr, 0, place->Heap->Writes()};
}

// How many bytes the shaders read from the view is known at the draw, which checks it.
void STDMETHODCALLTYPE CommandList::SetGraphicsRootConstantBufferView(UINT RootParameterIndex,
                                                                      D3D12_GPU_VIRTUAL_ADDRESS BufferLocation)
{
    constexpr const char* Call = "ID3D12GraphicsCommandList::SetGraphicsRootConstantBufferView";
    Enter(Call, *this);
    if (!Recordable(Call))
        return;
    RootArgument* argument = Argument(Call, RootParameterIndex, D3D12_ROOT_PARAMETER_TYPE_CBV);
    if (!argument)
        return;
    if (std::optional<GpuLocation> at = BufferBytes(Call, "the constant buffer view", BufferLocation, 1))
        *argument = RootArgument{RootArgument::Kind::ConstantBuffer, nullptr, 0, at->Buffer, at->Offset};
}

} // namespace D3D12
