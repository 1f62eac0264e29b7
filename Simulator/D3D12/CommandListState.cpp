// The command-list calls that bind the input buffers, the render target, the viewport, the scissor
// rectangle and the pipeline for the draws that follow.
#include "Simulator/D3D12/CommandList.h"

#include "Simulator/D3D12/DescriptorHeap.h"
#include "Simulator/D3D12/PipelineState.h"
#include "Simulator/D3D12/Resource.h"
#include "Simulator/D3D12/System.h"
#include "Simulator/Machine/Fatal.h"
#include "Simulator/Machine/Quoting.h"

namespace D3D12 {

std::optional<GpuLocation> BufferBytes(const char* call, const char* what, D3D12_GPU_VIRTUAL_ADDRESS address,
                                       UINT64 bytes)
{
    std::optional<GpuLocation> found = System::Current().Buffers.Find(address);
    if (!found) {
        Sim::Violation(Sim::Rule::DescriptorRange,
                       std::string(call) + ": " + what + " at " + Sim::Hex(address) + " lies in no buffer");
        return std::nullopt;
    }
    found->Buffer->CheckAlive(call);
    if (found->Offset + bytes > found->Buffer->Desc.Width) {
        Sim::Violation(Sim::Rule::DescriptorRange, std::string(call) + ": " + what + " of " + std::to_string(bytes) +
                                                       " bytes at offset " + std::to_string(found->Offset) + " of " +
                                                       found->Buffer->Name() + " reaches past its " +
                                                       std::to_string(found->Buffer->Desc.Width) + " bytes");
        return std::nullopt;
    }
    return found;
}

void STDMETHODCALLTYPE CommandList::IASetPrimitiveTopology(D3D12_PRIMITIVE_TOPOLOGY PrimitiveTopology)
{
    constexpr const char* Call = "ID3D12GraphicsCommandList::IASetPrimitiveTopology";
    Enter(Call, *this);
    if (PrimitiveTopology != D3D_PRIMITIVE_TOPOLOGY_TRIANGLELIST)
        Sim::Unsupported(Call, "topology " + std::to_string(PrimitiveTopology) + " (only triangle lists)");
    if (Recordable(Call))
        Bound.TriangleList = true;
}

void STDMETHODCALLTYPE CommandList::RSSetViewports(UINT NumViewports, const D3D12_VIEWPORT* pViewports)
{
    constexpr const char* Call = "ID3D12GraphicsCommandList::RSSetViewports";
    Enter(Call, *this);
    if (NumViewports != 1 || !pViewports)
        Sim::Unsupported(Call, std::to_string(NumViewports) + " viewports (only one)");
    const D3D12_VIEWPORT& view = *pViewports;
    if (Recordable(Call))
        Bound.View = Gpu::Viewport{view.TopLeftX, view.TopLeftY, view.Width, view.Height, view.MinDepth, view.MaxDepth};
}

void STDMETHODCALLTYPE CommandList::RSSetScissorRects(UINT NumRects, const D3D12_RECT* pRects)
{
    constexpr const char* Call = "ID3D12GraphicsCommandList::RSSetScissorRects";
    Enter(Call, *this);
    if (NumRects != 1 || !pRects)
        Sim::Unsupported(Call, std::to_string(NumRects) + " scissor rectangles (only one)");
    const D3D12_RECT& rect = *pRects;
    if (Recordable(Call))
        Bound.Scissor = Gpu::Rect{rect.left, rect.top, rect.right, rect.bottom};
}

void STDMETHODCALLTYPE CommandList::SetPipelineState(ID3D12PipelineState* pPipelineState)
{
    constexpr const char* Call = "ID3D12GraphicsCommandList::SetPipelineState";
    Enter(Call, *this);
    PipelineState& pipeline = Ours<PipelineState>(Call, pPipelineState);
    if (Recordable(Call))
        Bound.Pipeline = &pipeline;
}

void STDMETHODCALLTYPE CommandList::IASetVertexBuffers(UINT StartSlot, UINT NumViews,
                                                       const D3D12_VERTEX_BUFFER_VIEW* pViews)
{
    constexpr const char* Call = "ID3D12GraphicsCommandList::IASetVertexBuffers";
    Enter(Call, *this);
    if (StartSlot != 0 || NumViews != 1 || !pViews)
        Sim::Unsupported(Call, "views other than one in slot 0");
    if (!Recordable(Call))
        return;
    const D3D12_VERTEX_BUFFER_VIEW& view = *pViews;
    std::optional<GpuLocation> at = BufferBytes(Call, "the vertex buffer view", view.BufferLocation, view.SizeInBytes);
    if (at)
        Bound.Vertices = VertexBufferBinding{at->Buffer, at->Offset, view.SizeInBytes, view.StrideInBytes};
}

void STDMETHODCALLTYPE CommandList::IASetIndexBuffer(const D3D12_INDEX_BUFFER_VIEW* pView)
{
    constexpr const char* Call = "ID3D12GraphicsCommandList::IASetIndexBuffer";
    Enter(Call, *this);
    if (!pView)
        Sim::Unsupported(Call, "unbinding the index buffer");
    if (pView->Format != DXGI_FORMAT_R16_UINT)
        Sim::Unsupported(Call, "index format " + std::to_string(pView->Format) + " (only 16-bit indices)");
    if (!Recordable(Call))
        return;
    std::optional<GpuLocation> at = BufferBytes(Call, "the index buffer view", pView->BufferLocation,
                                                pView->SizeInBytes);
    if (at)
        Bound.Indices = IndexBufferBinding{at->Buffer, at->Offset, pView->SizeInBytes, Gpu::IndexFormat::Uint16};
}

// The view's descriptor is read now, as Direct3D 12 reads it when the call is recorded.
void STDMETHODCALLTYPE CommandList::OMSetRenderTargets(UINT NumRenderTargetDescriptors,
                                                       const D3D12_CPU_DESCRIPTOR_HANDLE* pRenderTargetDescriptors,
                                                       BOOL, const D3D12_CPU_DESCRIPTOR_HANDLE* pDepthStencilDescriptor)
{
    constexpr const char* Call = "ID3D12GraphicsCommandList::OMSetRenderTargets";
    Enter(Call, *this);
    if (NumRenderTargetDescriptors != 1 || !pRenderTargetDescriptors)
        Sim::Unsupported(Call, std::to_string(NumRenderTargetDescriptors) + " render targets (only one)");
    if (pDepthStencilDescriptor)
        Sim::Unsupported(Call, "a depth-stencil view");
    if (!Recordable(Call))
        return;
    if (Resource* target = RenderTargetAt(Call, *pRenderTargetDescriptors))
        Bound.Target = target;
}

} // namespace D3D12
