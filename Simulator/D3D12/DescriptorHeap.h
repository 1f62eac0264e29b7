// A descriptor heap: an array of descriptors at simulated addresses. Render-target heaps hold the
// views of the swap chain's buffers, CBV_SRV_UAV heaps the textures' views; shader-visible heaps
// also have GPU addresses.
#pragma once

#include "Simulator/Com/ComObject.h"
#include "Simulator/D3D12/DescriptorAddresses.h"

#include <d3d12.h>

#include <optional>
#include <variant>
#include <vector>

namespace D3D12 {

class Resource;

struct RenderTargetView {
    Resource* Target = nullptr;
    DXGI_FORMAT Format = DXGI_FORMAT_UNKNOWN;
};

// A two-dimensional texture's one mip level, as the shaders read it.
struct ShaderResourceView {
    Resource* Texture = nullptr;
    DXGI_FORMAT Format = DXGI_FORMAT_UNKNOWN;
};

// What one descriptor holds; empty until a view is written to it.
using Descriptor = std::variant<std::monostate, RenderTargetView, ShaderResourceView>;

class DescriptorHeap final
    : public Com::ComObject<ID3D12DescriptorHeap, ID3D12Pageable, ID3D12DeviceChild, ID3D12Object, IUnknown> {
public:
    static constexpr const char* Kind = "ID3D12DescriptorHeap";

    // Takes the next addresses of `addresses`, and is found there from then on.
    DescriptorHeap(std::string name, const D3D12_DESCRIPTOR_HEAP_DESC& desc, DescriptorAddresses& addresses);

    D3D12_CPU_DESCRIPTOR_HANDLE STDMETHODCALLTYPE GetCPUDescriptorHandleForHeapStart() override;
    D3D12_GPU_DESCRIPTOR_HANDLE STDMETHODCALLTYPE GetGPUDescriptorHandleForHeapStart() override;

    const D3D12_DESCRIPTOR_HEAP_DESC Desc;
    const UINT Increment; // bytes between two descriptors' handles
    const SIZE_T CpuStart;
    const UINT64 GpuStart; // 0 unless shader-visible

    // Every view the program writes goes through here, so that a table set before the write can
    // tell that its descriptor changed since.
    void Write(UINT index, const Descriptor& descriptor);
    const std::vector<Descriptor>& Descriptors() const { return Views; }
    // Writes to the heap so far, and the count at which each descriptor was last written (0: never).
    uint64_t Writes() const { return WriteCount; }
    uint64_t WrittenAt(UINT index) const { return LastWritten[index]; }

private:
    std::vector<Descriptor> Views;
    std::vector<uint64_t> LastWritten;
    uint64_t WriteCount = 0;
};

// The descriptor that a handle the program passed to `call` names in a live heap of `type`. When
// it names none, the rule descriptor-handle is broken, saying what the call does with it ("writes
// to", "reads"), and there is none.
std::optional<DescriptorPlace> FindDescriptor(const char* call, const char* use, D3D12_CPU_DESCRIPTOR_HANDLE handle,
                                              D3D12_DESCRIPTOR_HEAP_TYPE type);

// The texture of the render-target view at `handle`, checked alive; null, having broken a rule,
// when the handle names no render-target descriptor or the descriptor holds no view.
Resource* RenderTargetAt(const char* call, D3D12_CPU_DESCRIPTOR_HANDLE handle);
// The texture of the shader-resource view at `index` of `heap`; null, having broken the rule
// descriptor-content, when the descriptor holds none.
Resource* TextureAt(const char* call, const DescriptorHeap& heap, UINT index);

// Bytes between two descriptors' handles, as GetDescriptorHandleIncrementSize reports them. They
// differ from type to type, so that a program using the wrong one is caught.
UINT DescriptorIncrement(D3D12_DESCRIPTOR_HEAP_TYPE type);
const char* HeapTypeName(D3D12_DESCRIPTOR_HEAP_TYPE type);

} // namespace D3D12
