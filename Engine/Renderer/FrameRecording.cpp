// Turns the frame's render items into the frame's command list: waits until the GPU has finished the
// previous frame, clears the back buffer the presenter shows next to grey, and draws the quad once
// per item with that item's constants. Records and closes; does not execute.
#include "Engine/Presentation/Presenter.h"
#include "Engine/Renderer/RenderItem.h"
#include "Engine/Renderer/Renderer.h"
#include "Engine/Renderer/StaticResources.h"
#include "Engine/Renderer/StructResults.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr FLOAT ClearColor[4] = {0.5f, 0.5f, 0.5f, 1.0f};

void Transition(ID3D12GraphicsCommandList* list, ID3D12Resource* buffer, D3D12_RESOURCE_STATES before,
                D3D12_RESOURCE_STATES after)
{
    D3D12_RESOURCE_BARRIER barrier{};
    barrier.Type = D3D12_RESOURCE_BARRIER_TYPE_TRANSITION;
    barrier.Flags = D3D12_RESOURCE_BARRIER_FLAG_NONE;
    barrier.Transition.pResource = buffer;
    barrier.Transition.Subresource = 0;
    barrier.Transition.StateBefore = before;
    barrier.Transition.StateAfter = after;
    list->ResourceBarrier(1, &barrier);
}

// The items the frame draws: those in the frame arena, as many as the constant buffer has slots
// for, so that nothing is written or bound past its end.
int64_t ItemCount(const Renderer& renderer)
{
    int64_t items = renderer.FrameAllocator.Memory.Used / static_cast<int64_t>(sizeof(RenderItem));
    return std::min<int64_t>(items, renderer.ConstantBuffer.SizeInBytes / ConstantSlotBytes);
}

void BindPipelineInputs(const Renderer& renderer, const Presenter& presenter)
{
    ID3D12GraphicsCommandList* list = renderer.CommandList;
    list->SetGraphicsRootSignature(renderer.RootSignature);
    ID3D12DescriptorHeap* heaps[] = {renderer.SrvHeap};
    list->SetDescriptorHeaps(1, heaps);
    list->SetGraphicsRootDescriptorTable(1, GpuHeapStart(renderer.SrvHeap));
    D3D12_VIEWPORT viewport{0.0f, 0.0f, static_cast<FLOAT>(presenter.Width), static_cast<FLOAT>(presenter.Height),
                            0.0f, 1.0f};
    list->RSSetViewports(1, &viewport);
    D3D12_RECT scissor{0, 0, presenter.Width, presenter.Height};
    list->RSSetScissorRects(1, &scissor);
}

void DrawItems(const Renderer& renderer, int64_t count)
{
    ID3D12GraphicsCommandList* list = renderer.CommandList;
    for (int64_t k = 0; k < count; ++k)
        std::memcpy(renderer.ConstantBuffer.MappedData + ConstantSlotBytes * k,
                    renderer.FrameAllocator.Memory.Base + sizeof(RenderItem) * k, sizeof(RenderItem));
    list->IASetPrimitiveTopology(D3D_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    D3D12_VERTEX_BUFFER_VIEW vertices{renderer.VertexBuffer.Resource->GetGPUVirtualAddress(),
                                      renderer.VertexBuffer.SizeInBytes, renderer.VertexBuffer.StrideInBytes};
    list->IASetVertexBuffers(0, 1, &vertices);
    D3D12_INDEX_BUFFER_VIEW indices{renderer.IndexBuffer.Resource->GetGPUVirtualAddress(),
                                    renderer.IndexBuffer.SizeInBytes,
                                    static_cast<DXGI_FORMAT>(renderer.IndexBuffer.Format)};
    list->IASetIndexBuffer(&indices);
    D3D12_GPU_VIRTUAL_ADDRESS constants = renderer.ConstantBuffer.Resource->GetGPUVirtualAddress();
    for (int64_t k = 0; k < count; ++k) {
        list->SetGraphicsRootConstantBufferView(0, constants + ConstantSlotBytes * k);
        list->DrawIndexedInstanced(renderer.IndexBuffer.IndexCount, 1, 0, 0, 0);
    }
}

void RecordDraws(const Renderer& renderer, const Presenter& presenter, int index)
{
    ID3D12GraphicsCommandList* list = renderer.CommandList;
    ID3D12Resource* buffer = presenter.BackBuffers[index];
    BindPipelineInputs(renderer, presenter);
    Transition(list, buffer, D3D12_RESOURCE_STATE_PRESENT, D3D12_RESOURCE_STATE_RENDER_TARGET);
    D3D12_CPU_DESCRIPTOR_HANDLE target = CpuHeapStart(presenter.RtvHeap);
    target.ptr += SIZE_T(index) * renderer.RtvDescriptorSize;
    list->OMSetRenderTargets(1, &target, TRUE, nullptr);
    list->ClearRenderTargetView(target, ClearColor, 0, nullptr);
    list->SetPipelineState(renderer.PipelineState);
    DrawItems(renderer, ItemCount(renderer));
    Transition(list, buffer, D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_PRESENT);
}

} // namespace

void RecordFrame()
{
    Renderer& renderer = *GlobalRenderer;
    Presenter& presenter = *renderer.Presenter;
    // The index taken before the wait is the one used for the rest of the frame; a resize inside the
    // wait releases the buffers it names, and the frame then draws nothing.
    int index = presenter.BackBufferIndex;
    uint32_t generation = presenter.BufferGeneration;
    WaitForGpu(&presenter);
    renderer.CommandAllocator->Reset();
    renderer.CommandList->Reset(renderer.CommandAllocator, nullptr);
    renderer.RecordedGeneration = generation;
    renderer.RecordedDrawable = index >= 0 && index < BackBufferCount && presenter.BackBuffers[index] &&
                                presenter.RtvHeap && generation == presenter.BufferGeneration;
    if (renderer.RecordedDrawable)
        RecordDraws(renderer, presenter, index);
    renderer.CommandList->Close();
}
