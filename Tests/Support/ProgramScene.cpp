/*
 * Builds a small Direct3D 12 scene, a textured quad drawn once per item, and reads back the pixels
 * it leaves in a target. Constructing a Scene compiles the shaders, makes the pipeline and
 * buffers, and copies the geometry and a checkerboard to default-heap resources, waiting until the
 * copy is done. RecordFrame then writes each item into its own slot of a mapped constant buffer
 * and records a draw that refers to that slot. It only records: the caller executes the list and
 * waits, for instance with WaitForQueue, before resetting the allocator or calling PixelAt.
 */
#include "Tests/Support/ProgramScene.h"

#include "Simulator/D3D12/Resource.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace SceneTest {

namespace {

// The scene is made in tests and in benchmarks: a call that fails ends the test, or the benchmark,
// with an exception.
void Succeed(HRESULT result, const std::string& what = "")
{
    // FAILED is true for negative codes only, so S_FALSE passes. The code is printed in decimal:
    // E_FAIL appears as -2147467259.
    if (FAILED(result))
        throw std::runtime_error("a Direct3D call failed with " + std::to_string(result) + " " + what);
}

// Nine floats without padding, 36 bytes. The offsets in InputLayout (0, 12 and 20) and the stride
// in BindInputs depend on this order.
struct Vertex {
    float Position[3];
    float UV[2];
    float Color[4];
};

// Counter-clockwise from the lower left corner. V runs downwards while Y runs upwards, so the
// bottom corners have V = 1.
const Vertex QuadVertices[4] = {
    {{-0.25f, -0.25f, 0.0f}, {0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}},
    {{0.25f, -0.25f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}},
    {{0.25f, 0.25f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 1.0f}},
    {{-0.25f, 0.25f, 0.0f}, {0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 1.0f}},
};
// Both triangles share the diagonal from 0 to 2 and keep the counter-clockwise order that the
// pipeline treats as front-facing; a reversed triangle would be culled.
const uint16_t QuadIndices[6] = {0, 1, 2, 0, 2, 3};
constexpr UINT TextureSize = 256;
// Direct3D 12 wants constant buffer addresses aligned to 256 bytes, so each item takes a whole
// slot however small it is.
constexpr UINT SlotBytes = 256;

std::vector<uint8_t> Checkerboard()
{
    std::vector<uint8_t> texels(TextureSize * TextureSize * 4);
    for (UINT y = 0; y < TextureSize; ++y)
        for (UINT x = 0; x < TextureSize; ++x) {
            // Squares of 32 texels, eight along each side. Texel (0, 0) compares 0 with 0 and gets
            // 0x7F, (32, 0) compares 1 with 0 and gets 0xFF, and (32, 32) is 0x7F again.
            uint8_t value = (x / 32) % 2 != (y / 32) % 2 ? 0xFF : 0x7F;
            uint8_t* texel = &texels[(y * TextureSize + x) * 4];
            texel[0] = texel[1] = texel[2] = value;
            texel[3] = 0xFF;
        }
    return texels;
}

uint8_t* Map(ID3D12Resource* buffer)
{
    // An empty read range tells Direct3D that the CPU will only write through this pointer.
    D3D12_RANGE nothing{0, 0};
    void* mapped = nullptr;
    Succeed(buffer->Map(0, &nothing, &mapped));
    return static_cast<uint8_t*>(mapped);
}

// Returns an upload buffer already filled with the bytes. The caller owns it and must keep it
// until the GPU has finished copying from it.
ID3D12Resource* UploadOf(ID3D12Device4* device, const void* bytes, size_t size)
{
    ID3D12Resource* buffer = MakeBuffer(device, D3D12_HEAP_TYPE_UPLOAD, size);
    std::memcpy(Map(buffer), bytes, size);
    D3D12_RANGE written{0, size};
    buffer->Unmap(0, &written);
    return buffer;
}

} // namespace

std::string DemoShaders()
{
    return PLAINPANE_DEMO_SHADERS;
}

// Desc points at Parameters and Sampler, and Parameters[1] points at Texture, all inside this
// object. The object must therefore stay alive and in place until the signature has been
// serialised.
RootDescription::RootDescription()
{
    Texture = D3D12_DESCRIPTOR_RANGE1{
        D3D12_DESCRIPTOR_RANGE_TYPE_SRV,     1, 0, 0, D3D12_DESCRIPTOR_RANGE_FLAG_DATA_STATIC,
        D3D12_DESCRIPTOR_RANGE_OFFSET_APPEND};
    Parameters[0].ParameterType = D3D12_ROOT_PARAMETER_TYPE_CBV;
    // DATA_STATIC promises that the constants do not change from the moment the view is set on a
    // list until that list has finished executing. This is why RecordFrame calls SetItem before
    // Draw.
    Parameters[0].Descriptor = D3D12_ROOT_DESCRIPTOR1{0, 0, D3D12_ROOT_DESCRIPTOR_FLAG_DATA_STATIC};
    Parameters[0].ShaderVisibility = D3D12_SHADER_VISIBILITY_ALL;
    Parameters[1].ParameterType = D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE;
    Parameters[1].DescriptorTable = D3D12_ROOT_DESCRIPTOR_TABLE1{1, &Texture};
    Parameters[1].ShaderVisibility = D3D12_SHADER_VISIBILITY_PIXEL;
    // Point filtering returns unblended texel values, so a test can expect the exact 0x7F or 0xFF
    // of the checkerboard from a sample.
    Sampler = D3D12_STATIC_SAMPLER_DESC{D3D12_FILTER_MIN_MAG_MIP_POINT,
                                        D3D12_TEXTURE_ADDRESS_MODE_CLAMP,
                                        D3D12_TEXTURE_ADDRESS_MODE_CLAMP,
                                        D3D12_TEXTURE_ADDRESS_MODE_CLAMP,
                                        0.0f,
                                        1,
                                        D3D12_COMPARISON_FUNC_ALWAYS,
                                        D3D12_STATIC_BORDER_COLOR_TRANSPARENT_BLACK,
                                        0.0f,
                                        D3D12_FLOAT32_MAX,
                                        0,
                                        0,
                                        D3D12_SHADER_VISIBILITY_PIXEL};
    Desc.Version = D3D_ROOT_SIGNATURE_VERSION_1_1;
    // Without the input assembler flag, a pipeline that has an input layout cannot use this
    // signature. The denied stages are ones the pipeline does not have.
    Desc.Desc_1_1 = D3D12_ROOT_SIGNATURE_DESC1{2, Parameters, 1, &Sampler,
                                               D3D12_ROOT_SIGNATURE_FLAG_ALLOW_INPUT_ASSEMBLER_INPUT_LAYOUT |
                                                   D3D12_ROOT_SIGNATURE_FLAG_DENY_HULL_SHADER_ROOT_ACCESS |
                                                   D3D12_ROOT_SIGNATURE_FLAG_DENY_DOMAIN_SHADER_ROOT_ACCESS |
                                                   D3D12_ROOT_SIGNATURE_FLAG_DENY_GEOMETRY_SHADER_ROOT_ACCESS};
}

// Each offset is the sum of the sizes before it: UV follows 3 floats at 12, and Color follows 2
// more at 20. Change it together with Vertex.
const D3D12_INPUT_ELEMENT_DESC InputLayout[3] = {
    {"Position", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0},
    {"UV", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0},
    {"Color", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 20, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0},
};

// The description borrows the signature and the bytecode of both blobs, so they must live until
// the pipeline has been created. Fields not set here stay zero, which leaves blending and the
// depth and stencil tests off.
D3D12_GRAPHICS_PIPELINE_STATE_DESC PipelineDescription(ID3D12RootSignature* signature, ID3DBlob* vertex,
                                                       ID3DBlob* pixel)
{
    D3D12_GRAPHICS_PIPELINE_STATE_DESC desc{};
    desc.pRootSignature = signature;
    desc.VS = D3D12_SHADER_BYTECODE{vertex->GetBufferPointer(), vertex->GetBufferSize()};
    desc.PS = D3D12_SHADER_BYTECODE{pixel->GetBufferPointer(), pixel->GetBufferSize()};
    // This mask and the sample mask below must be set explicitly: left at zero, either one would
    // keep every draw from writing colour.
    desc.BlendState.RenderTarget[0].RenderTargetWriteMask = D3D12_COLOR_WRITE_ENABLE_ALL;
    desc.SampleMask = 0xFFFFFFFF;
    desc.RasterizerState.FillMode = D3D12_FILL_MODE_SOLID;
    desc.RasterizerState.CullMode = D3D12_CULL_MODE_BACK;
    desc.RasterizerState.FrontCounterClockwise = TRUE;
    desc.RasterizerState.DepthClipEnable = TRUE;
    desc.InputLayout = D3D12_INPUT_LAYOUT_DESC{InputLayout, 3};
    desc.PrimitiveTopologyType = D3D12_PRIMITIVE_TOPOLOGY_TYPE_TRIANGLE;
    desc.NumRenderTargets = 1;
    desc.RTVFormats[0] = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc = DXGI_SAMPLE_DESC{1, 0};
    return desc;
}

// Returns the bytecode in a blob the caller must release. The path is widened character by
// character, which suits ASCII paths.
ID3DBlob* CompileFile(const std::string& path, const char* entry, const char* target)
{
    std::wstring name(path.begin(), path.end());
    ID3DBlob* code = nullptr;
    ID3DBlob* messages = nullptr;
    HRESULT result = D3DCompileFromFile(name.c_str(), nullptr, nullptr, entry, target, 0, 0, &code, &messages);
    // The compiler may give no messages, so the pointer is checked before its text goes into the
    // exception.
    Succeed(result, messages ? static_cast<const char*>(messages->GetBufferPointer()) : "");
    return code;
}

ID3D12RootSignature* MakeRootSignature(ID3D12Device4* device, const RootDescription& description)
{
    ID3DBlob* blob = nullptr;
    Succeed(D3D12SerializeVersionedRootSignature(&description.Desc, &blob, nullptr));
    ID3D12RootSignature* signature = nullptr;
    if (blob) {
        Succeed(
            device->CreateRootSignature(0, blob->GetBufferPointer(), blob->GetBufferSize(), IID_PPV_ARGS(&signature)));
        blob->Release();
    }
    return signature;
}

// The width is in bytes. The height, depth, mip count, unknown format and row-major layout are the
// values Direct3D 12 demands of a buffer.
ID3D12Resource* MakeBuffer(ID3D12Device4* device, D3D12_HEAP_TYPE heap, UINT64 width)
{
    D3D12_HEAP_PROPERTIES properties{};
    properties.Type = heap;
    D3D12_RESOURCE_DESC desc{D3D12_RESOURCE_DIMENSION_BUFFER,
                             0x10000,
                             width,
                             1,
                             1,
                             1,
                             DXGI_FORMAT_UNKNOWN,
                             DXGI_SAMPLE_DESC{1, 0},
                             D3D12_TEXTURE_LAYOUT_ROW_MAJOR,
                             D3D12_RESOURCE_FLAG_NONE};
    // Direct3D 12 requires upload-heap resources to start in, and keep, the generic read state.
    D3D12_RESOURCE_STATES state = heap == D3D12_HEAP_TYPE_UPLOAD ? D3D12_RESOURCE_STATE_GENERIC_READ
                                                                 : D3D12_RESOURCE_STATE_COMMON;
    ID3D12Resource* buffer = nullptr;
    Succeed(device->CreateCommittedResource(&properties, D3D12_HEAP_FLAG_NONE, &desc, state, nullptr,
                                            IID_PPV_ARGS(&buffer)));
    return buffer;
}

// Makes a texture with a single mip level. Its starting state, COMMON, has the same value as
// PRESENT, so a target made this way can go straight into the first barrier of RecordFrame.
ID3D12Resource* MakeTexture(ID3D12Device4* device, UINT width, UINT height, D3D12_RESOURCE_FLAGS flags)
{
    D3D12_HEAP_PROPERTIES properties{};
    properties.Type = D3D12_HEAP_TYPE_DEFAULT;
    D3D12_RESOURCE_DESC desc{D3D12_RESOURCE_DIMENSION_TEXTURE2D,
                             0,
                             width,
                             height,
                             1,
                             1,
                             DXGI_FORMAT_R8G8B8A8_UNORM,
                             DXGI_SAMPLE_DESC{1, 0},
                             D3D12_TEXTURE_LAYOUT_UNKNOWN,
                             flags};
    ID3D12Resource* texture = nullptr;
    Succeed(device->CreateCommittedResource(&properties, D3D12_HEAP_FLAG_NONE, &desc, D3D12_RESOURCE_STATE_COMMON,
                                            nullptr, IID_PPV_ARGS(&texture)));
    return texture;
}

// The new fence starts at 0 and the queue sets it to 1 once the work submitted before has
// finished. With a null event, SetEventOnCompletion blocks until then, so the fence can be
// released straight after.
void WaitForQueue(ID3D12Device4* device, ID3D12CommandQueue* queue)
{
    ID3D12Fence* fence = nullptr;
    Succeed(device->CreateFence(0, D3D12_FENCE_FLAG_NONE, IID_PPV_ARGS(&fence)));
    queue->Signal(fence, 1);
    Succeed(fence->SetEventOnCompletion(1, nullptr));
    fence->Release();
}

// Wraps an existing resource as a target, taking the size from its description. The descriptor
// heap is not released here, because target.View points into it.
Target ViewOf(ID3D12Device4* device, ID3D12Resource* resource)
{
    D3D12_DESCRIPTOR_HEAP_DESC heap{D3D12_DESCRIPTOR_HEAP_TYPE_RTV, 1, D3D12_DESCRIPTOR_HEAP_FLAG_NONE, 0};
    ID3D12DescriptorHeap* views = nullptr;
    Succeed(device->CreateDescriptorHeap(&heap, IID_PPV_ARGS(&views)));
    Target target{resource, views->GetCPUDescriptorHandleForHeapStart(), 0, 0};
    // With no view description, the view takes the resource's own format.
    device->CreateRenderTargetView(resource, nullptr, target.View);
    D3D12_RESOURCE_DESC desc = resource->GetDesc();
    target.Width = static_cast<UINT>(desc.Width);
    target.Height = desc.Height;
    return target;
}

Target MakeTarget(ID3D12Device4* device, UINT width, UINT height)
{
    return ViewOf(device, MakeTexture(device, width, height, D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET));
}

// Reads four bytes straight from the simulator's resource, so the cast throws std::bad_cast for
// any other implementation. With a row pitch of 1024, pixel (3, 2) starts at byte 2 * 1024 + 3 * 4
// = 2060. The coordinates must lie inside the target, as they are not checked here.
Pixel PixelAt(ID3D12Resource* target, UINT x, UINT y)
{
    auto& resource = dynamic_cast<D3D12::Resource&>(*target);
    Pixel pixel;
    std::memcpy(pixel.data(), resource.Contents().data() + size_t(y) * resource.RowPitch + size_t(x) * 4, 4);
    return pixel;
}

// The order matters: the pipeline needs the signature and both blobs, Upload needs the buffers and
// the texture, and Sample needs the descriptor heap.
Scene::Scene(ID3D12Device4* device, const std::string& shaderPath, const RootDescription& root) : Device(device)
{
    Signature = MakeRootSignature(device, root);
    ID3DBlob* vertex = CompileFile(shaderPath, "main_vs", "vs_5_1");
    ID3DBlob* pixel = CompileFile(shaderPath, "main_ps", "ps_5_1");
    D3D12_GRAPHICS_PIPELINE_STATE_DESC pipeline = PipelineDescription(Signature, vertex, pixel);
    Succeed(device->CreateGraphicsPipelineState(&pipeline, IID_PPV_ARGS(&Pipeline)));
    vertex->Release();
    pixel->Release();
    // Only a shader-visible heap can be bound with SetDescriptorHeaps, as BindInputs does.
    D3D12_DESCRIPTOR_HEAP_DESC heap{D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV, 1,
                                    D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE, 0};
    Succeed(device->CreateDescriptorHeap(&heap, IID_PPV_ARGS(&SrvHeap)));
    Vertices = MakeBuffer(device, D3D12_HEAP_TYPE_DEFAULT, sizeof QuadVertices);
    Indices = MakeBuffer(device, D3D12_HEAP_TYPE_DEFAULT, sizeof QuadIndices);
    // Room for two items, 512 bytes. The buffer stays mapped so that SetItem can write to it
    // without mapping it each time.
    Constants = MakeBuffer(device, D3D12_HEAP_TYPE_UPLOAD, 2 * SlotBytes);
    Mapped = Map(Constants);
    Texture = MakeTexture(device, TextureSize, TextureSize, D3D12_RESOURCE_FLAG_NONE);
    Upload();
    Sample(Texture);
}

// Overwrites the heap's only descriptor, so lists bound afterwards sample the new texture. Do not
// call it between BindInputs and the end of that list's execution, since the root signature
// declares the descriptor static.
void Scene::Sample(ID3D12Resource* texture)
{
    D3D12_SHADER_RESOURCE_VIEW_DESC view{};
    view.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    view.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2D;
    view.Shader4ComponentMapping = D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING;
    // -1 selects all mip levels from the first one down.
    view.Texture2D.MipLevels = UINT(-1);
    Device->CreateShaderResourceView(texture, &view, SrvHeap->GetCPUDescriptorHandleForHeapStart());
}

// One copy list on a copy queue, no barriers: the resources start in the common state.
void Scene::Upload()
{
    ID3D12Resource* vertices = UploadOf(Device, QuadVertices, sizeof QuadVertices);
    ID3D12Resource* indices = UploadOf(Device, QuadIndices, sizeof QuadIndices);
    D3D12_RESOURCE_DESC desc = Texture->GetDesc();
    D3D12_PLACED_SUBRESOURCE_FOOTPRINT footprint{};
    UINT64 rowBytes = 0;
    UINT64 total = 0;
    Device->GetCopyableFootprints(&desc, 0, 1, 0, &footprint, nullptr, &rowBytes, &total);
    std::vector<uint8_t> texels = Checkerboard();
    std::vector<uint8_t> pitched(total);
    // Rows in the upload buffer are RowPitch apart, which Direct3D 12 rounds up to a multiple of
    // 256. A row here is 256 * 4 = 1024 bytes and needs no padding, but copying row by row also
    // holds for widths that do.
    for (UINT row = 0; row < TextureSize; ++row)
        std::memcpy(&pitched[size_t(row) * footprint.Footprint.RowPitch], &texels[size_t(row) * TextureSize * 4],
                    rowBytes);
    ID3D12Resource* texelUpload = UploadOf(Device, pitched.data(), pitched.size());
    D3D12_COMMAND_QUEUE_DESC queueDesc{D3D12_COMMAND_LIST_TYPE_COPY, 0, D3D12_COMMAND_QUEUE_FLAG_NONE, 0};
    ID3D12CommandQueue* queue = nullptr;
    ID3D12CommandAllocator* allocator = nullptr;
    ID3D12GraphicsCommandList* list = nullptr;
    Succeed(Device->CreateCommandQueue(&queueDesc, IID_PPV_ARGS(&queue)));
    Succeed(Device->CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE_COPY, IID_PPV_ARGS(&allocator)));
    Succeed(
        Device->CreateCommandList1(0, D3D12_COMMAND_LIST_TYPE_COPY, D3D12_COMMAND_LIST_FLAG_NONE, IID_PPV_ARGS(&list)));
    // CreateCommandList1 gives a closed list without an allocator, so it must be reset before
    // anything is recorded.
    list->Reset(allocator, nullptr);
    list->CopyResource(Vertices, vertices);
    list->CopyResource(Indices, indices);
    D3D12_TEXTURE_COPY_LOCATION destination{};
    destination.pResource = Texture;
    destination.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
    destination.SubresourceIndex = 0;
    D3D12_TEXTURE_COPY_LOCATION source{};
    // A buffer has no texture layout of its own, so the footprint tells the copy how the texels
    // are arranged in it.
    source.pResource = texelUpload;
    source.Type = D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT;
    source.PlacedFootprint = footprint;
    list->CopyTextureRegion(&destination, 0, 0, 0, &source, nullptr);
    list->Close();
    ID3D12CommandList* lists[] = {list};
    queue->ExecuteCommandLists(1, lists);
    // The upload buffers may be released only after this wait, as the GPU reads from them until
    // the copies finish.
    WaitForQueue(Device, queue);
    for (ID3D12Resource* upload : {vertices, indices, texelUpload})
        upload->Release();
}

// The list must be closed, and the GPU must have finished all lists recorded from this allocator,
// before either is reset.
void Scene::Begin(ID3D12CommandAllocator* allocator, ID3D12GraphicsCommandList* list)
{
    Succeed(allocator->Reset());
    Succeed(list->Reset(allocator, nullptr));
}

// Resetting a list clears its bindings, so each frame sets them all again. The root signature and
// the heap come before the descriptor table, which depends on both; root parameter 0 is left to
// Draw.
void Scene::BindInputs(ID3D12GraphicsCommandList* list, const Target& target)
{
    list->SetGraphicsRootSignature(Signature);
    ID3D12DescriptorHeap* heaps[] = {SrvHeap};
    list->SetDescriptorHeaps(1, heaps);
    list->SetGraphicsRootDescriptorTable(1, SrvHeap->GetGPUDescriptorHandleForHeapStart());
    D3D12_VIEWPORT viewport{0.0f, 0.0f, float(target.Width), float(target.Height), 0.0f, 1.0f};
    list->RSSetViewports(1, &viewport);
    // Direct3D 12 always applies the scissor test, and without a rectangle nothing would be drawn.
    D3D12_RECT scissor{0, 0, LONG(target.Width), LONG(target.Height)};
    list->RSSetScissorRects(1, &scissor);
    list->SetPipelineState(Pipeline);
    list->IASetPrimitiveTopology(D3D_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    D3D12_VERTEX_BUFFER_VIEW vertices{Vertices->GetGPUVirtualAddress(), sizeof QuadVertices, sizeof(Vertex)};
    list->IASetVertexBuffers(0, 1, &vertices);
    D3D12_INDEX_BUFFER_VIEW indices{Indices->GetGPUVirtualAddress(), sizeof QuadIndices, DXGI_FORMAT_R16_UINT};
    list->IASetIndexBuffer(&indices);
}

// Covers subresource 0 only, the whole of a texture with one mip level. The state given as before
// must be the one the resource is really in.
void Scene::Transition(ID3D12GraphicsCommandList* list, ID3D12Resource* resource, D3D12_RESOURCE_STATES before,
                       D3D12_RESOURCE_STATES after)
{
    D3D12_RESOURCE_BARRIER barrier{};
    barrier.Type = D3D12_RESOURCE_BARRIER_TYPE_TRANSITION;
    barrier.Transition = D3D12_RESOURCE_TRANSITION_BARRIER{resource, 0, before, after};
    list->ResourceBarrier(1, &barrier);
}

// Slot 1 starts at byte 256. The slot must be 0 or 1, and must not be rewritten while a list that
// uses it has yet to finish.
void Scene::SetItem(UINT slot, const Item& item)
{
    std::memcpy(Mapped + SlotBytes * slot, &item, sizeof item);
}

// The list records only the slot's address; the constants are read from the buffer when the list
// executes.
void Scene::Draw(ID3D12GraphicsCommandList* list, UINT slot)
{
    list->SetGraphicsRootConstantBufferView(0, Constants->GetGPUVirtualAddress() + SlotBytes * slot);
    list->DrawIndexedInstanced(6, 1, 0, 0, 0);
}

// Handles at most two items, one per constant slot; with none, the frame is just the clear colour.
// Without a depth test, a later item covers an earlier one where they overlap.
void Scene::RecordFrame(ID3D12CommandAllocator* allocator, ID3D12GraphicsCommandList* list, const Target& target,
                        std::span<const Item> items)
{
    Begin(allocator, list);
    BindInputs(list, target);
    Transition(list, target.Resource, D3D12_RESOURCE_STATE_PRESENT, D3D12_RESOURCE_STATE_RENDER_TARGET);
    list->OMSetRenderTargets(1, &target.View, TRUE, nullptr);
    list->ClearRenderTargetView(target.View, ClearColor, 0, nullptr);
    for (UINT slot = 0; slot < items.size(); ++slot) {
        // Each item needs its own slot: if both draws shared one, they would execute after the
        // last write and show the same item twice.
        SetItem(slot, items[slot]);
        Draw(list, slot);
    }
    // Returns the target to the state the next frame's first barrier expects.
    Transition(list, target.Resource, D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_PRESENT);
    Succeed(list->Close());
}

} // namespace SceneTest
