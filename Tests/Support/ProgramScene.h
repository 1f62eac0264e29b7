// The program's scene, made on the simulated device as the program makes it: the quad (144 bytes
// of vertices, 12 of indices) and the 256 x 256 checkerboard texture in default heaps, uploaded by
// one copy on a copy queue that the CPU waits for; a mapped 512-byte constant buffer of two
// slots; the root signature, the shaders of a file and the pipeline. A render target of the
// program's kind, and the frame's recording in steps that tests can take apart. A call that fails
// throws std::runtime_error. The engine's tests hold it to the program's own (FrameRecordingTest):
// the same buffers and texture, the same frame to the pixel.
#pragma once

#include <d3d12.h>
#include <d3dcompiler.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace SceneTest {

// Where Demo/shaders.hlsl lies; the build gives it.
std::string DemoShaders();

struct Item {
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
};

// The program's root signature, with storage for what it points to. Tests change it before Serialize.
struct RootDescription {
    RootDescription();
    D3D12_DESCRIPTOR_RANGE1 Texture{};
    D3D12_ROOT_PARAMETER1 Parameters[2]{};
    D3D12_STATIC_SAMPLER_DESC Sampler{};
    D3D12_VERSIONED_ROOT_SIGNATURE_DESC Desc{};
};

// The program's pipeline description for a root signature and two compiled shaders.
D3D12_GRAPHICS_PIPELINE_STATE_DESC PipelineDescription(ID3D12RootSignature* signature, ID3DBlob* vertex,
                                                       ID3DBlob* pixel);
extern const D3D12_INPUT_ELEMENT_DESC InputLayout[3];

ID3DBlob* CompileFile(const std::string& path, const char* entry, const char* target);
ID3D12RootSignature* MakeRootSignature(ID3D12Device4* device, const RootDescription& description);
ID3D12Resource* MakeBuffer(ID3D12Device4* device, D3D12_HEAP_TYPE heap, UINT64 width);
ID3D12Resource* MakeTexture(ID3D12Device4* device, UINT width, UINT height, D3D12_RESOURCE_FLAGS flags);
// Blocks until everything submitted to `queue` so far is done.
void WaitForQueue(ID3D12Device4* device, ID3D12CommandQueue* queue);

// A render target of the back buffers' kind, in the common (present) state, with its view.
struct Target {
    ID3D12Resource* Resource = nullptr;
    D3D12_CPU_DESCRIPTOR_HANDLE View{};
    UINT Width = 0;
    UINT Height = 0;
};
Target MakeTarget(ID3D12Device4* device, UINT width, UINT height);
Target ViewOf(ID3D12Device4* device, ID3D12Resource* resource);

using Pixel = std::array<uint8_t, 4>;
Pixel PixelAt(ID3D12Resource* target, UINT x, UINT y);

class Scene {
public:
    Scene(ID3D12Device4* device, const std::string& shaderPath, const RootDescription& root = RootDescription());

    // The steps of the program's frame.
    void Begin(ID3D12CommandAllocator* allocator, ID3D12GraphicsCommandList* list);
    void BindInputs(ID3D12GraphicsCommandList* list, const Target& target);
    static void Transition(ID3D12GraphicsCommandList* list, ID3D12Resource* resource, D3D12_RESOURCE_STATES before,
                           D3D12_RESOURCE_STATES after);
    void SetItem(UINT slot, const Item& item);
    void Draw(ID3D12GraphicsCommandList* list, UINT slot);
    // The whole frame: the program's RecordFrame, closed.
    void RecordFrame(ID3D12CommandAllocator* allocator, ID3D12GraphicsCommandList* list, const Target& target,
                     std::span<const Item> items);

    // The texture the pixel shader samples in frames recorded from now on: the checkerboard at first.
    void Sample(ID3D12Resource* texture);

    static constexpr float ClearColor[4] = {0.5f, 0.5f, 0.5f, 1.0f};

    ID3D12Device4* Device;
    ID3D12RootSignature* Signature = nullptr;
    ID3D12PipelineState* Pipeline = nullptr;
    ID3D12DescriptorHeap* SrvHeap = nullptr;
    ID3D12Resource* Vertices = nullptr;
    ID3D12Resource* Indices = nullptr;
    ID3D12Resource* Constants = nullptr;
    ID3D12Resource* Texture = nullptr;
    uint8_t* Mapped = nullptr;

private:
    void Upload();
};

} // namespace SceneTest
