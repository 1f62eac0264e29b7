#include "Engine/Renderer/StaticResources.h"

#include "Engine/Memory/Allocate.h"
#include "Engine/Presentation/Presenter.h"
#include "Engine/Renderer/Renderer.h"
#include "Engine/Renderer/StructResults.h"

#include <cstring>

const Vertex QuadVertices[4] = {
    {{-0.25f, -0.25f, 0.0f}, {0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}}, // blue
    {{0.25f, -0.25f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}},  // green
    {{0.25f, 0.25f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 1.0f}},   // red
    {{-0.25f, 0.25f, 0.0f}, {0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 1.0f}},  // yellow
};

const uint16_t QuadIndices[6] = {0, 1, 2, 0, 2, 3};

namespace {

constexpr uint32_t ConstantBufferBytes = 2 * ConstantSlotBytes;

D3D12_HEAP_PROPERTIES Heap(D3D12_HEAP_TYPE type)
{
    D3D12_HEAP_PROPERTIES heap{};
    heap.Type = type;
    return heap;
}

// A buffer of `width` bytes, 64 KiB aligned.
D3D12_RESOURCE_DESC BufferDescription(uint64_t width)
{
    D3D12_RESOURCE_DESC buffer{};
    buffer.Dimension = D3D12_RESOURCE_DIMENSION_BUFFER;
    buffer.Alignment = 0x10000;
    buffer.Width = width;
    buffer.Height = 1;
    buffer.DepthOrArraySize = 1;
    buffer.MipLevels = 1;
    buffer.Format = DXGI_FORMAT_UNKNOWN;
    buffer.SampleDesc.Count = 1;
    buffer.SampleDesc.Quality = 0;
    buffer.Layout = D3D12_TEXTURE_LAYOUT_ROW_MAJOR;
    buffer.Flags = D3D12_RESOURCE_FLAG_NONE;
    return buffer;
}

D3D12_RESOURCE_DESC TextureDescription()
{
    D3D12_RESOURCE_DESC texture{};
    texture.Dimension = D3D12_RESOURCE_DIMENSION_TEXTURE2D;
    texture.Alignment = 0;
    texture.Width = TextureSize;
    texture.Height = TextureSize;
    texture.DepthOrArraySize = 1;
    texture.MipLevels = 1;
    texture.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    texture.SampleDesc.Count = 1;
    texture.SampleDesc.Quality = 0;
    texture.Layout = D3D12_TEXTURE_LAYOUT_UNKNOWN;
    texture.Flags = D3D12_RESOURCE_FLAG_NONE;
    return texture;
}

bool CreateCommitted(ID3D12Device* device, D3D12_HEAP_TYPE type, const D3D12_RESOURCE_DESC& description,
                     D3D12_RESOURCE_STATES state, ID3D12Resource** resource)
{
    D3D12_HEAP_PROPERTIES heap = Heap(type);
    return SUCCEEDED(device->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, &description, state, nullptr,
                                                     IID_PPV_ARGS(resource))) &&
           *resource;
}

// The upload buffers of initialisation. They are released on every way out, except when the
// copy that reads them could still be running on the GPU and nothing can tell when it ends.
struct Uploads {
    VertexBuffer Vertices;
    IndexBuffer Indices;
    ID3D12Resource* Texture = nullptr;
    bool MayStillBeRead = false;
    ~Uploads()
    {
        if (MayStillBeRead)
            return;
        for (ID3D12Resource* buffer : {Texture, Indices.Resource, Vertices.Resource})
            if (buffer)
                buffer->Release();
    }
};

bool CreateVertexBuffer(Renderer* renderer, Uploads& uploads)
{
    ByteSpan data{QuadVertices, sizeof(QuadVertices)};
    if (!CreateUploadBuffer(&uploads.Vertices, &data))
        return false;
    uploads.Vertices.StrideInBytes = sizeof(Vertex);
    uploads.Vertices.VertexCount = 4;
    if (!CreateCommitted(renderer->Device, D3D12_HEAP_TYPE_DEFAULT, BufferDescription(sizeof(QuadVertices)),
                         D3D12_RESOURCE_STATE_COMMON, &renderer->VertexBuffer.Resource))
        return false;
    renderer->VertexBuffer.SizeInBytes = sizeof(QuadVertices);
    renderer->VertexBuffer.StrideInBytes = sizeof(Vertex);
    renderer->VertexBuffer.VertexCount = 4;
    return true;
}

bool CreateIndexBuffer(Renderer* renderer, Uploads& uploads)
{
    ByteSpan data{QuadIndices, sizeof(QuadIndices)};
    if (!CreateUploadBuffer(&uploads.Indices, &data))
        return false;
    uploads.Indices.Format = DXGI_FORMAT_R16_UINT;
    uploads.Indices.IndexCount = 6;
    if (!CreateCommitted(renderer->Device, D3D12_HEAP_TYPE_DEFAULT, BufferDescription(sizeof(QuadIndices)),
                         D3D12_RESOURCE_STATE_COMMON, &renderer->IndexBuffer.Resource))
        return false;
    renderer->IndexBuffer.SizeInBytes = sizeof(QuadIndices);
    renderer->IndexBuffer.Format = DXGI_FORMAT_R16_UINT;
    renderer->IndexBuffer.IndexCount = 6;
    return true;
}

// Mapped for the life of the process: each frame writes its items through MappedData.
bool CreateConstantBuffer(Renderer* renderer)
{
    ConstantBuffer& constants = renderer->ConstantBuffer;
    if (!CreateCommitted(renderer->Device, D3D12_HEAP_TYPE_UPLOAD, BufferDescription(ConstantBufferBytes),
                         D3D12_RESOURCE_STATE_GENERIC_READ, &constants.Resource))
        return false;
    constants.SizeInBytes = ConstantBufferBytes;
    D3D12_RANGE nothingRead{0, 0};
    void* mapped = nullptr;
    if (FAILED(constants.Resource->Map(0, &nothingRead, &mapped))) {
        constants.MappedData = nullptr;
        return false;
    }
    constants.MappedData = static_cast<uint8_t*>(mapped);
    return constants.MappedData != nullptr;
}

// The texture, and an upload buffer holding the texels row by row at the footprint's pitch.
bool CreateTexture(Renderer* renderer, const uint8_t* texels, Uploads& uploads,
                   D3D12_PLACED_SUBRESOURCE_FOOTPRINT& footprint)
{
    if (!CreateCommitted(renderer->Device, D3D12_HEAP_TYPE_DEFAULT, TextureDescription(), D3D12_RESOURCE_STATE_COMMON,
                         &renderer->Texture))
        return false;
    D3D12_RESOURCE_DESC description = DescriptionOf(renderer->Texture);
    UINT64 rowSize = 0;
    UINT64 totalSize = 0;
    renderer->Device->GetCopyableFootprints(&description, 0, 1, 0, &footprint, nullptr, &rowSize, &totalSize);
    if (!CreateCommitted(renderer->Device, D3D12_HEAP_TYPE_UPLOAD, BufferDescription(totalSize),
                         D3D12_RESOURCE_STATE_GENERIC_READ, &uploads.Texture))
        return false;
    D3D12_RANGE nothingRead{0, 0};
    void* mapped = nullptr;
    if (FAILED(uploads.Texture->Map(0, &nothingRead, &mapped)) || !mapped)
        return false;
    UINT rowPitch = footprint.Footprint.RowPitch;
    for (int row = 0; row < TextureSize; ++row)
        std::memcpy(static_cast<uint8_t*>(mapped) + uint64_t(row) * rowPitch, texels + row * TextureSize * 4, rowSize);
    D3D12_RANGE written{0, SIZE_T(rowPitch) * TextureSize};
    uploads.Texture->Unmap(0, &written);
    return true;
}

// One copy submission. No barrier is recorded for these resources: they start in the common state,
// and the copy and the later reads rely on the implicit promotion from, and decay to, it.
void CopyToGpu(Renderer* renderer, const Uploads& uploads, const D3D12_PLACED_SUBRESOURCE_FOOTPRINT& footprint)
{
    ID3D12GraphicsCommandList* list = renderer->CopyCommandList;
    list->Reset(renderer->CopyAllocator, nullptr);
    list->CopyResource(renderer->VertexBuffer.Resource, uploads.Vertices.Resource);
    list->CopyResource(renderer->IndexBuffer.Resource, uploads.Indices.Resource);
    D3D12_TEXTURE_COPY_LOCATION destination{};
    destination.pResource = renderer->Texture;
    destination.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
    destination.SubresourceIndex = 0;
    D3D12_TEXTURE_COPY_LOCATION source{};
    source.pResource = uploads.Texture;
    source.Type = D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT;
    source.PlacedFootprint = footprint;
    list->CopyTextureRegion(&destination, 0, 0, 0, &source, nullptr);
    list->Close();
    ID3D12CommandList* lists[] = {list};
    renderer->CopyQueue->ExecuteCommandLists(1, lists);
}

void CreateTextureView(Renderer* renderer)
{
    D3D12_SHADER_RESOURCE_VIEW_DESC view{};
    view.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    view.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2D;
    view.Shader4ComponentMapping = D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING;
    view.Texture2D.MostDetailedMip = 0;
    view.Texture2D.MipLevels = 0xFFFFFFFF;
    view.Texture2D.PlaneSlice = 0;
    view.Texture2D.ResourceMinLODClamp = 0.0f;
    renderer->Device->CreateShaderResourceView(renderer->Texture, &view, CpuHeapStart(renderer->SrvHeap));
}

// Orders every later frame on the direct queue after the copy, and blocks the CPU until the copy is
// done. Without the fence nothing can tell when the copy ends: initialisation fails, and the upload
// buffers the copy may still read are left alone.
bool WaitForCopy(Renderer* renderer, Uploads& uploads)
{
    ID3D12Fence* fence = nullptr;
    if (FAILED(renderer->Device->CreateFence(0, D3D12_FENCE_FLAG_NONE, IID_PPV_ARGS(&fence))) || !fence) {
        uploads.MayStillBeRead = true;
        return false;
    }
    renderer->CopyQueue->Signal(fence, 1);
    renderer->Presenter->CommandQueue->Wait(fence, 1);
    if (fence->GetCompletedValue() < 1)
        fence->SetEventOnCompletion(1, nullptr); // no event: blocks until the fence reaches 1
    fence->Release();
    if (uploads.Texture) {
        uploads.Texture->Release();
        uploads.Texture = nullptr;
    }
    return true;
}

} // namespace

void FillCheckerboard(uint8_t* texels)
{
    for (int y = 0; y < TextureSize; ++y) {
        for (int x = 0; x < TextureSize; ++x) {
            uint8_t value = ((x / 32) % 2 != (y / 32) % 2) ? 0xFF : 0x7F;
            uint8_t* texel = texels + (y * TextureSize + x) * 4;
            texel[0] = value;
            texel[1] = value;
            texel[2] = value;
            texel[3] = 0xFF;
        }
    }
}

bool CreateUploadBuffer(GpuBuffer* out, const ByteSpan* data)
{
    // The width is the span's size taken as a signed 32-bit value and widened with its sign.
    int64_t width = static_cast<int32_t>(data->Size);
    ID3D12Resource* buffer = nullptr;
    // The upload buffer's operation is handed no renderer: it takes the device of the one there is.
    if (!CreateCommitted(GlobalRenderer->Device, D3D12_HEAP_TYPE_UPLOAD,
                         BufferDescription(static_cast<uint64_t>(width)), D3D12_RESOURCE_STATE_GENERIC_READ, &buffer))
        return false;
    out->Resource = buffer;
    out->SizeInBytes = static_cast<uint32_t>(data->Size);
    D3D12_RANGE nothingRead{0, 0};
    void* mapped = nullptr;
    if (FAILED(buffer->Map(0, &nothingRead, &mapped)) || !mapped) {
        buffer->Release();
        out->Resource = nullptr;
        return false;
    }
    std::memcpy(mapped, data->Data, data->Size);
    D3D12_RANGE written{0, static_cast<SIZE_T>(data->Size)};
    buffer->Unmap(0, &written);
    return true;
}

bool CreateSrvHeap(Renderer* renderer)
{
    D3D12_DESCRIPTOR_HEAP_DESC heap{};
    heap.Type = D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV;
    heap.NumDescriptors = 1;
    heap.Flags = D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE;
    heap.NodeMask = 0;
    return SUCCEEDED(renderer->Device->CreateDescriptorHeap(&heap, IID_PPV_ARGS(&renderer->SrvHeap))) &&
           renderer->SrvHeap;
}

bool CreateStaticResources(Renderer* renderer, LinearAllocator* initAllocator)
{
    Uploads uploads;
    if (!CreateVertexBuffer(renderer, uploads) || !CreateIndexBuffer(renderer, uploads) ||
        !CreateConstantBuffer(renderer))
        return false;
    // The texels stay in the renderer memory, in front of the frame arena.
    auto* texels = static_cast<uint8_t*>(AllocateBytes(*initAllocator, TexelBytes, 1));
    if (!texels)
        return false;
    FillCheckerboard(texels);
    D3D12_PLACED_SUBRESOURCE_FOOTPRINT footprint{};
    if (!CreateTexture(renderer, texels, uploads, footprint))
        return false;
    CopyToGpu(renderer, uploads, footprint);
    CreateTextureView(renderer);
    return WaitForCopy(renderer, uploads);
}
