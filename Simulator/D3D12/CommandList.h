// A graphics command list: closed when created, recording between Reset and Close into its
// allocator, its commands frozen into a stream that every execution of it shares. The calls that
// bind state change what the list's later draws use; the calls that do GPU work record commands.
#pragma once

#include "Simulator/Com/ComObject.h"
#include "Simulator/D3D12/Command.h"
#include "Simulator/D3D12/GraphicsState.h"
#include "Simulator/Machine/Timeline.h"

#include <d3d12.h>

#include <memory>

namespace D3D12 {

class CommandAllocator;

class CommandList final
    : public Com::ComObject<ID3D12GraphicsCommandList, ID3D12CommandList, ID3D12DeviceChild, ID3D12Object, IUnknown> {
public:
    static constexpr const char* Kind = "ID3D12GraphicsCommandList";
    // Commands in one recording; more is a runaway.
    static constexpr size_t MaxCommands = size_t{1} << 16;

    CommandList(std::string name, D3D12_COMMAND_LIST_TYPE type);

    HRESULT STDMETHODCALLTYPE Close() override;
    HRESULT STDMETHODCALLTYPE Reset(ID3D12CommandAllocator* pAllocator, ID3D12PipelineState* pInitialState) override;

    // What the list holds for an execution: its commands and the allocator they were recorded in
    // (null before the first Reset).
    std::shared_ptr<const CommandStream> Stream() const { return Commands; }
    CommandAllocator* RecordedIn() const { return Allocator; }
    // Whether the allocator was reset after this list's recording began, freeing its commands.
    bool CommandsFreed() const;
    bool Recording() const { return IsRecording; }

    // Every recording method of the list ends here.
    void Record(const char* call, std::unique_ptr<Command> command);

    const D3D12_COMMAND_LIST_TYPE Type;

    // ---- Binding state (CommandListState.cpp, CommandListRoot.cpp) ------------------------------
    void STDMETHODCALLTYPE IASetPrimitiveTopology(D3D12_PRIMITIVE_TOPOLOGY PrimitiveTopology) override;
    void STDMETHODCALLTYPE RSSetViewports(UINT NumViewports, const D3D12_VIEWPORT* pViewports) override;
    void STDMETHODCALLTYPE RSSetScissorRects(UINT NumRects, const D3D12_RECT* pRects) override;
    void STDMETHODCALLTYPE SetPipelineState(ID3D12PipelineState* pPipelineState) override;
    void STDMETHODCALLTYPE SetDescriptorHeaps(UINT NumDescriptorHeaps,
                                              ID3D12DescriptorHeap* const* ppDescriptorHeaps) override;
    void STDMETHODCALLTYPE SetGraphicsRootSignature(ID3D12RootSignature* pRootSignature) override;
    void STDMETHODCALLTYPE SetGraphicsRootDescriptorTable(UINT RootParameterIndex,
                                                          D3D12_GPU_DESCRIPTOR_HANDLE BaseDescriptor) override;
    void STDMETHODCALLTYPE SetGraphicsRootConstantBufferView(UINT RootParameterIndex,
                                                             D3D12_GPU_VIRTUAL_ADDRESS BufferLocation) override;
    void STDMETHODCALLTYPE IASetIndexBuffer(const D3D12_INDEX_BUFFER_VIEW* pView) override;
    void STDMETHODCALLTYPE IASetVertexBuffers(UINT StartSlot, UINT NumViews,
                                              const D3D12_VERTEX_BUFFER_VIEW* pViews) override;
    void STDMETHODCALLTYPE OMSetRenderTargets(UINT NumRenderTargetDescriptors,
                                              const D3D12_CPU_DESCRIPTOR_HANDLE* pRenderTargetDescriptors,
                                              BOOL RTsSingleHandleToDescriptorRange,
                                              const D3D12_CPU_DESCRIPTOR_HANDLE* pDepthStencilDescriptor) override;

    // ---- GPU work (DrawCommand.cpp, ClearCommand.cpp, CopyCommands.cpp, BarrierCommand.cpp) -----
    void STDMETHODCALLTYPE DrawIndexedInstanced(UINT IndexCountPerInstance, UINT InstanceCount, UINT StartIndexLocation,
                                                INT BaseVertexLocation, UINT StartInstanceLocation) override;
    void STDMETHODCALLTYPE CopyTextureRegion(const D3D12_TEXTURE_COPY_LOCATION* pDst, UINT DstX, UINT DstY, UINT DstZ,
                                             const D3D12_TEXTURE_COPY_LOCATION* pSrc,
                                             const D3D12_BOX* pSrcBox) override;
    void STDMETHODCALLTYPE CopyResource(ID3D12Resource* pDstResource, ID3D12Resource* pSrcResource) override;
    void STDMETHODCALLTYPE ResourceBarrier(UINT NumBarriers, const D3D12_RESOURCE_BARRIER* pBarriers) override;
    void STDMETHODCALLTYPE ClearRenderTargetView(D3D12_CPU_DESCRIPTOR_HANDLE RenderTargetView, const FLOAT ColorRGBA[4],
                                                 UINT NumRects, const D3D12_RECT* pRects) override;

private:
    // A call that binds state or records work on a closed list breaks the rule record-closed-list,
    // and then does nothing.
    bool Recordable(const char* call);
    // The parameter `index` of the bound root signature, of `type`; null, having broken the rule
    // root-parameter, when there is none.
    RootArgument* Argument(const char* call, UINT index, D3D12_ROOT_PARAMETER_TYPE type);

    GraphicsState Bound;
    CommandAllocator* Allocator = nullptr;
    uint64_t AllocatorResetsWhenReset = 0;
    std::shared_ptr<CommandStream> Commands;
    bool IsRecording = false;
    Sim::Timeline::OpenId RecordingSlice = 0; // on the timeline, from the Reset that began the recording
};

} // namespace D3D12
