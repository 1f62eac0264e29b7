// The device: one per adapter. It makes the queues, allocators, lists, fences, descriptor heaps,
// resources, root signatures and pipelines, and writes views.
#pragma once

#include "Simulator/Com/ComObject.h"
#include "Simulator/D3D12/Adapter.h"

#include <d3d12.h>

namespace D3D12 {

class Device final : public Com::ComObject<ID3D12Device4, ID3D12Device3, ID3D12Device2, ID3D12Device1, ID3D12Device,
                                           ID3D12Object, IUnknown> {
public:
    static constexpr const char* Kind = "ID3D12Device";

    Device(std::string name, Adapter& adapter) : ComObject(std::move(name)), OnAdapter(adapter) {}

    HRESULT STDMETHODCALLTYPE CreateCommandQueue(const D3D12_COMMAND_QUEUE_DESC* pDesc, REFIID riid,
                                                 void** ppCommandQueue) override;
    HRESULT STDMETHODCALLTYPE CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE type, REFIID riid,
                                                     void** ppCommandAllocator) override;
    HRESULT STDMETHODCALLTYPE CreateCommandList1(UINT nodeMask, D3D12_COMMAND_LIST_TYPE type,
                                                 D3D12_COMMAND_LIST_FLAGS flags, REFIID riid,
                                                 void** ppCommandList) override;
    HRESULT STDMETHODCALLTYPE CreateFence(UINT64 InitialValue, D3D12_FENCE_FLAGS Flags, REFIID riid,
                                          void** ppFence) override;
    HRESULT STDMETHODCALLTYPE CreateDescriptorHeap(const D3D12_DESCRIPTOR_HEAP_DESC* pDescriptorHeapDesc, REFIID riid,
                                                   void** ppvHeap) override;
    UINT STDMETHODCALLTYPE GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE DescriptorHeapType) override;
    void STDMETHODCALLTYPE CreateRenderTargetView(ID3D12Resource* pResource, const D3D12_RENDER_TARGET_VIEW_DESC* pDesc,
                                                  D3D12_CPU_DESCRIPTOR_HANDLE DestDescriptor) override;

    // ---- Pipelines (DevicePipeline.cpp) -----------------------------------------------------------
    HRESULT STDMETHODCALLTYPE CreateGraphicsPipelineState(const D3D12_GRAPHICS_PIPELINE_STATE_DESC* pDesc, REFIID riid,
                                                          void** ppPipelineState) override;
    HRESULT STDMETHODCALLTYPE CreateRootSignature(UINT nodeMask, const void* pBlobWithRootSignature,
                                                  SIZE_T blobLengthInBytes, REFIID riid,
                                                  void** ppvRootSignature) override;
    // ---- Resources and their views (DeviceResources.cpp) -----------------------------------------
    void STDMETHODCALLTYPE CreateShaderResourceView(ID3D12Resource* pResource,
                                                    const D3D12_SHADER_RESOURCE_VIEW_DESC* pDesc,
                                                    D3D12_CPU_DESCRIPTOR_HANDLE DestDescriptor) override;
    HRESULT STDMETHODCALLTYPE CreateCommittedResource(const D3D12_HEAP_PROPERTIES* pHeapProperties,
                                                      D3D12_HEAP_FLAGS HeapFlags, const D3D12_RESOURCE_DESC* pDesc,
                                                      D3D12_RESOURCE_STATES InitialResourceState,
                                                      const D3D12_CLEAR_VALUE* pOptimizedClearValue,
                                                      REFIID riidResource, void** ppvResource) override;
    void STDMETHODCALLTYPE GetCopyableFootprints(const D3D12_RESOURCE_DESC* pResourceDesc, UINT FirstSubresource,
                                                 UINT NumSubresources, UINT64 BaseOffset,
                                                 D3D12_PLACED_SUBRESOURCE_FOOTPRINT* pLayouts, UINT* pNumRows,
                                                 UINT64* pRowSizeInBytes, UINT64* pTotalBytes) override;

    Adapter& OnAdapter;
};

// A creation call needs somewhere to put what it makes (a call that only checks its arguments is
// outside the subset) and its description (without one it fails with E_INVALIDARG).
HRESULT CheckOutput(const char* call, const void* description, void** out);

} // namespace D3D12
