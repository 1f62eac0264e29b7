// The validation rules of rendering, each provoked the way a program would break it: the run ends
// with exit code 70 and one line naming the rule and the objects. The program's own frames, drawn
// into the current back buffer and presented at once, break none of them.
#include "Tests/Support/ProgramScene.h"
#include "Tests/Support/ProvokedRules.h"
#include "Tests/Support/SwapChainFixture.h"

#include "Simulator/D3D12/Resource.h"

#include <cstring>
#include <functional>
#include <memory>

namespace {

using SceneTest::Scene;

struct Rig {
    ID3D12Device4* Device;
    ID3D12CommandQueue* Queue; // the swap chain's direct queue
    IDXGISwapChain3* Chain;
    Scene& Quad;
    SceneTest::Target Target; // a 64 x 64 render-target texture in the common state
    Recorder Direct;
    Recorder Copy;
    ID3D12CommandQueue* CopyQueue;

    ID3D12GraphicsCommandList* List() { return Direct.List; }
    // Reset, every input bound and the target ready to draw into.
    void StartFrame()
    {
        Quad.Begin(Direct.Allocator, Direct.List);
        Quad.BindInputs(Direct.List, Target);
        Scene::Transition(Direct.List, Target.Resource, D3D12_RESOURCE_STATE_COMMON,
                          D3D12_RESOURCE_STATE_RENDER_TARGET);
        Direct.List->OMSetRenderTargets(1, &Target.View, TRUE, nullptr);
    }
    void Submit(ID3D12GraphicsCommandList* list, ID3D12CommandQueue* queue)
    {
        list->Close();
        Execute(queue, list);
    }
    void SubmitAndWait()
    {
        Submit(Direct.List, Queue);
        SceneTest::WaitForQueue(Device, Queue);
    }
    ID3D12DescriptorHeap* Heap(D3D12_DESCRIPTOR_HEAP_TYPE type, D3D12_DESCRIPTOR_HEAP_FLAGS flags)
    {
        D3D12_DESCRIPTOR_HEAP_DESC desc{type, 1, flags, 0};
        ID3D12DescriptorHeap* heap = nullptr;
        Device->CreateDescriptorHeap(&desc, IID_PPV_ARGS(&heap));
        return heap;
    }
    // Records into `list` a copy of a fresh upload buffer's texels into the quad's texture.
    void CopyIntoTexture(ID3D12GraphicsCommandList* list)
    {
        D3D12_RESOURCE_DESC desc = Quad.Texture->GetDesc();
        D3D12_TEXTURE_COPY_LOCATION source{nullptr, D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT, {}};
        UINT64 bytes = 0;
        Device->GetCopyableFootprints(&desc, 0, 1, 0, &source.PlacedFootprint, nullptr, nullptr, &bytes);
        source.pResource = SceneTest::MakeBuffer(Device, D3D12_HEAP_TYPE_UPLOAD, bytes);
        D3D12_TEXTURE_COPY_LOCATION destination{Quad.Texture, D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX, {}};
        destination.SubresourceIndex = 0;
        list->CopyTextureRegion(&destination, 0, 0, 0, &source, nullptr);
    }
    ID3D12Resource* BackBuffer(UINT index)
    {
        ID3D12Resource* buffer = nullptr;
        Chain->GetBuffer(index, IID_PPV_ARGS(&buffer));
        return buffer;
    }
};

class RenderValidation : public SwapChainTest {
protected:
    void SetUp() override
    {
        Start();
        Quad = std::make_unique<Scene>(Device, SceneTest::DemoShaders());
        Made = std::make_unique<Rig>(Rig{Device, Queue, Chain, *Quad, SceneTest::MakeTarget(Device, 64, 64),
                                         MakeRecorder(Device, D3D12_COMMAND_LIST_TYPE_DIRECT),
                                         MakeRecorder(Device, D3D12_COMMAND_LIST_TYPE_COPY),
                                         MakeQueue(Device, D3D12_COMMAND_LIST_TYPE_COPY)});
    }

    std::unique_ptr<Scene> Quad;
    std::unique_ptr<Rig> Made;
};

struct ViolationCase {
    const char* Name;
    std::function<void(Rig&)> Break;
    const char* Message; // a regular expression, after "simulator: validation: "
};

void PrintTo(const ViolationCase& violation, std::ostream* out)
{
    *out << violation.Name;
}

class RenderRules : public RenderValidation, public ::testing::WithParamInterface<ViolationCase> {};

TEST_P(RenderRules, EndTheRunNamingTheRule)
{
    EXPECT_EXIT(GetParam().Break(*Made), ::testing::ExitedWithCode(70),
                std::string("^simulator: validation: ") + GetParam().Message);
}

// The program's frame into the current back buffer, presented: the loop of RecordFrame and
// PresentFrame that waits for the swap chain before it executes.
void PresentFrames(Rig& o, int frames)
{
    for (int frame = 0; frame < frames; ++frame) {
        ID3D12Resource* buffer = o.BackBuffer(o.Chain->GetCurrentBackBufferIndex());
        SceneTest::Item item{0.01f * frame, 0.0f, 0.0f};
        o.Quad.RecordFrame(o.Direct.Allocator, o.Direct.List, SceneTest::ViewOf(o.Device, buffer), {&item, 1});
        ASSERT_EQ(WaitForSingleObject(o.Chain->GetFrameLatencyWaitableObject(), 1000), WAIT_OBJECT_0);
        Execute(o.Queue, o.Direct.List);
        ASSERT_EQ(o.Chain->Present(1, DXGI_PRESENT_DO_NOT_WAIT), S_OK);
        SceneTest::WaitForQueue(o.Device, o.Queue);
        buffer->Release();
    }
}

const ViolationCase Cases[] = {
    // ---- resource-state and barrier-state -------------------------------------------------------
    {"ClearingATextureLeftInTheCommonState",
     [](Rig& o) {
         o.Quad.Begin(o.Direct.Allocator, o.List());
         o.List()->ClearRenderTargetView(o.Target.View, Scene::ClearColor, 0, nullptr);
         o.SubmitAndWait();
     },
     "resource-state: ID3D12GraphicsCommandList::ClearRenderTargetView in ID3D12GraphicsCommandList #[0-9]+ on "
     "ID3D12CommandQueue #1 needs ID3D12Resource #[0-9]+ in RENDER_TARGET, but it is in COMMON, and a texture is "
     "promoted from COMMON only to shader-resource and copy states"},
    {"CopyingIntoAnUploadBuffer",
     [](Rig& o) {
         ID3D12Resource* upload = SceneTest::MakeBuffer(o.Device, D3D12_HEAP_TYPE_UPLOAD, 144);
         o.Copy.List->Reset(o.Copy.Allocator, nullptr);
         o.Copy.List->CopyResource(upload, o.Quad.Vertices);
         o.Submit(o.Copy.List, o.CopyQueue);
     },
     "resource-state: ID3D12GraphicsCommandList::CopyResource .* needs ID3D12Resource #[0-9]+ in COPY_DEST, but it "
     "is in GENERIC_READ"},
    // A texture written on a direct queue keeps its write state: it does not decay.
    {"SamplingATextureCopiedOnTheDirectQueueWithoutABarrier",
     [](Rig& o) {
         o.Quad.Begin(o.Direct.Allocator, o.List());
         o.CopyIntoTexture(o.List());
         o.SubmitAndWait();
         SceneTest::Item item;
         o.Quad.RecordFrame(o.Direct.Allocator, o.List(), o.Target, {&item, 1});
         Execute(o.Queue, o.List());
     },
     "resource-state: ID3D12GraphicsCommandList::DrawIndexedInstanced .* needs ID3D12Resource #[0-9]+ in "
     "PIXEL_SHADER_RESOURCE, but it is in COPY_DEST"},
    {"ATransitionFromAStateTheResourceIsNotIn",
     [](Rig& o) {
         o.Quad.Begin(o.Direct.Allocator, o.List());
         Scene::Transition(o.List(), o.Target.Resource, D3D12_RESOURCE_STATE_RENDER_TARGET,
                           D3D12_RESOURCE_STATE_PRESENT);
         o.SubmitAndWait();
     },
     "barrier-state: ID3D12GraphicsCommandList::ResourceBarrier in .* of ID3D12Resource #[0-9]+ from RENDER_TARGET "
     "to COMMON, but it is in COMMON"},
    // ---- back buffers at execution --------------------------------------------------------------
    {"DrawingIntoABackBufferThatAResizeReleased",
     [](Rig& o) {
         ID3D12Resource* buffer = o.BackBuffer(o.Chain->GetCurrentBackBufferIndex());
         SceneTest::Item item;
         o.Quad.RecordFrame(o.Direct.Allocator, o.List(), SceneTest::ViewOf(o.Device, buffer), {&item, 1});
         buffer->Release();
         o.Chain->ResizeBuffers(0, 0, 0, DXGI_FORMAT_UNKNOWN, DXGI_SWAP_CHAIN_FLAG_FRAME_LATENCY_WAITABLE_OBJECT);
         Execute(o.Queue, o.List());
         SceneTest::WaitForQueue(o.Device, o.Queue);
     },
     "execute-released-object: ID3D12GraphicsCommandList::ClearRenderTargetView, executed on ID3D12CommandQueue #1, "
     "uses ID3D12Resource #[0-9]+, which the program released"},
    {"DrawingIntoTheBufferOnScreen",
     [](Rig& o) {
         ID3D12Resource* shown = o.BackBuffer(o.Chain->GetCurrentBackBufferIndex());
         o.Chain->Present(1, DXGI_PRESENT_DO_NOT_WAIT);
         SceneTest::WaitForQueue(o.Device, o.Queue);
         SceneTest::Item item;
         o.Quad.RecordFrame(o.Direct.Allocator, o.List(), SceneTest::ViewOf(o.Device, shown), {&item, 1});
         Execute(o.Queue, o.List());
         SceneTest::WaitForQueue(o.Device, o.Queue);
     },
     "draw-displayed-buffer: ID3D12GraphicsCommandList::ClearRenderTargetView, executed on ID3D12CommandQueue #1, "
     "draws into ID3D12Resource #[0-9]+, which a present made before the list was submitted still shows or queues "
     "for the screen"},
    // ---- descriptors ----------------------------------------------------------------------------
    {"ConstantsThatTheShadersReadPastTheBuffersEnd",
     [](Rig& o) {
         o.StartFrame();
         o.List()->SetGraphicsRootConstantBufferView(0, o.Quad.Constants->GetGPUVirtualAddress() + 508);
         o.List()->DrawIndexedInstanced(6, 1, 0, 0, 0);
     },
     "descriptor-range: ID3D12GraphicsCommandList::DrawIndexedInstanced: the shaders read 16 bytes of constants at "
     "offset 508 of ID3D12Resource #[0-9]+, past its 512 bytes"},
    {"AVertexBufferViewPastItsBuffer",
     [](Rig& o) {
         o.Quad.Begin(o.Direct.Allocator, o.List());
         D3D12_VERTEX_BUFFER_VIEW view{o.Quad.Vertices->GetGPUVirtualAddress(), 180, 36};
         o.List()->IASetVertexBuffers(0, 1, &view);
     },
     "descriptor-range: ID3D12GraphicsCommandList::IASetVertexBuffers: the vertex buffer view of 180 bytes at offset "
     "0 of ID3D12Resource #[0-9]+ reaches past its 144 bytes"},
    {"AConstantBufferViewInNoBuffer",
     [](Rig& o) {
         o.StartFrame();
         o.List()->SetGraphicsRootConstantBufferView(0, o.Quad.Constants->GetGPUVirtualAddress() + 512);
     },
     "descriptor-range: ID3D12GraphicsCommandList::SetGraphicsRootConstantBufferView: the constant buffer view at "
     "0x[0-9a-f]+ lies in no buffer"},
    {"ATableReachingPastTheEndOfItsHeap",
     [](Rig& o) {
         SceneTest::RootDescription twoTextures;
         twoTextures.Texture.NumDescriptors = 2;
         ID3D12RootSignature* signature = SceneTest::MakeRootSignature(o.Device, twoTextures);
         o.Quad.Begin(o.Direct.Allocator, o.List());
         o.List()->SetGraphicsRootSignature(signature);
         ID3D12DescriptorHeap* heaps[] = {o.Quad.SrvHeap};
         o.List()->SetDescriptorHeaps(1, heaps);
         o.List()->SetGraphicsRootDescriptorTable(1, o.Quad.SrvHeap->GetGPUDescriptorHandleForHeapStart());
     },
     "descriptor-range: ID3D12GraphicsCommandList::SetGraphicsRootDescriptorTable: the table of 2 descriptors from "
     "descriptor 0 reaches past the end of ID3D12DescriptorHeap #[0-9]+ \\(1 descriptors\\)"},
    {"ATableWhoseDescriptorHoldsNoView",
     [](Rig& o) {
         ID3D12DescriptorHeap* empty = o.Heap(D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV,
                                              D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE);
         o.StartFrame();
         ID3D12DescriptorHeap* heaps[] = {empty};
         o.List()->SetDescriptorHeaps(1, heaps);
         o.List()->SetGraphicsRootDescriptorTable(1, empty->GetGPUDescriptorHandleForHeapStart());
         o.Quad.Draw(o.List(), 0);
         o.SubmitAndWait();
     },
     "descriptor-content: ID3D12GraphicsCommandList::DrawIndexedInstanced reads descriptor 0 of "
     "ID3D12DescriptorHeap #[0-9]+, which holds no shader-resource view"},
    {"ARenderTargetDescriptorNeverWritten",
     [](Rig& o) {
         ID3D12DescriptorHeap* empty = o.Heap(D3D12_DESCRIPTOR_HEAP_TYPE_RTV, D3D12_DESCRIPTOR_HEAP_FLAG_NONE);
         o.Quad.Begin(o.Direct.Allocator, o.List());
         D3D12_CPU_DESCRIPTOR_HANDLE view = empty->GetCPUDescriptorHandleForHeapStart();
         o.List()->OMSetRenderTargets(1, &view, TRUE, nullptr);
     },
     "descriptor-content: ID3D12GraphicsCommandList::OMSetRenderTargets reads descriptor 0 of ID3D12DescriptorHeap "
     "#[0-9]+, which holds no render-target view"},
    {"ATableInAHeapThatIsNotTheOneSet",
     [](Rig& o) {
         ID3D12DescriptorHeap* other = o.Heap(D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV,
                                              D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE);
         o.StartFrame();
         o.List()->SetGraphicsRootDescriptorTable(1, other->GetGPUDescriptorHandleForHeapStart());
     },
     "descriptor-heap: ID3D12GraphicsCommandList::SetGraphicsRootDescriptorTable with a descriptor of "
     "ID3D12DescriptorHeap #[0-9]+, which is not the heap set by SetDescriptorHeaps"},
    {"SettingAHeapThatShadersCannotSee",
     [](Rig& o) {
         ID3D12DescriptorHeap* hidden = o.Heap(D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV, D3D12_DESCRIPTOR_HEAP_FLAG_NONE);
         o.Quad.Begin(o.Direct.Allocator, o.List());
         ID3D12DescriptorHeap* heaps[] = {hidden};
         o.List()->SetDescriptorHeaps(1, heaps);
     },
     "descriptor-heap: ID3D12GraphicsCommandList::SetDescriptorHeaps with ID3D12DescriptorHeap #[0-9]+, a "
     "CBV_SRV_UAV heap that shaders cannot see"},
    // ---- root parameters ------------------------------------------------------------------------
    {"AConstantBufferViewForADescriptorTable",
     [](Rig& o) {
         o.StartFrame();
         o.List()->SetGraphicsRootConstantBufferView(1, o.Quad.Constants->GetGPUVirtualAddress());
     },
     "root-parameter: ID3D12GraphicsCommandList::SetGraphicsRootConstantBufferView sets root parameter 1 of "
     "ID3D12RootSignature #1 as a root constant-buffer view, but the parameter is a descriptor table"},
    {"AParameterPastTheRootSignature",
     [](Rig& o) {
         o.StartFrame();
         o.List()->SetGraphicsRootConstantBufferView(2, o.Quad.Constants->GetGPUVirtualAddress());
     },
     "root-parameter: .* sets root parameter 2 of ID3D12RootSignature #1 as a root constant-buffer view, which has "
     "only 2 parameters"},
    {"AnArgumentBeforeTheRootSignature",
     [](Rig& o) {
         o.Quad.Begin(o.Direct.Allocator, o.List());
         o.List()->SetGraphicsRootConstantBufferView(0, o.Quad.Constants->GetGPUVirtualAddress());
     },
     "root-parameter: ID3D12GraphicsCommandList::SetGraphicsRootConstantBufferView on ID3D12GraphicsCommandList "
     "#[0-9]+, which has no root signature set"},
    // ---- mapped buffers -------------------------------------------------------------------------
    {"WritingAThirdItemPastTheTwoSlotConstantBuffer",
     [](Rig& o) {
         SceneTest::Item items[3];
         o.Quad.RecordFrame(o.Direct.Allocator, o.List(), o.Target, {items, 2});
         std::memcpy(o.Quad.Mapped + 512, &items[2], sizeof items[2]);
         Execute(o.Queue, o.List());
     },
     "mapped-range: ID3D12CommandQueue::ExecuteCommandLists: the program wrote past the end of ID3D12Resource "
     "#[0-9]+, a mapped buffer of 512 bytes, at byte 512"},
    {"WritingTheLastByteOfTheGuardBehindTheConstantBuffer",
     [](Rig& o) {
         SceneTest::Item items[2];
         o.Quad.RecordFrame(o.Direct.Allocator, o.List(), o.Target, {items, 2});
         o.Quad.Mapped[512 + 4095] = 0;
         Execute(o.Queue, o.List());
     },
     "mapped-range: ID3D12CommandQueue::ExecuteCommandLists: the program wrote past the end of ID3D12Resource "
     "#[0-9]+, a mapped buffer of 512 bytes, at byte 4607"},
    {"UnmappingAWrittenRangePastTheEnd",
     [](Rig& o) {
         ID3D12Resource* upload = SceneTest::MakeBuffer(o.Device, D3D12_HEAP_TYPE_UPLOAD, 64);
         void* bytes = nullptr;
         upload->Map(0, nullptr, &bytes);
         D3D12_RANGE written{0, 100};
         upload->Unmap(0, &written);
     },
     "mapped-range: ID3D12Resource::Unmap of ID3D12Resource #[0-9]+ says the range \\(0, 100\\) was written, past "
     "its 64 bytes"},
    // ---- queues ---------------------------------------------------------------------------------
    // The copy queue's work runs beside the direct queue's: without a fence between them the
    // draw may sample the texture before the copy has written it.
    {"SamplingATextureThatTheCopyQueueStillWrites",
     [](Rig& o) {
         o.Copy.List->Reset(o.Copy.Allocator, nullptr);
         o.CopyIntoTexture(o.Copy.List);
         o.Submit(o.Copy.List, o.CopyQueue);
         SceneTest::Item item{};
         o.Quad.RecordFrame(o.Direct.Allocator, o.List(), o.Target, {&item, 1});
         Execute(o.Queue, o.List());
     },
     "queue-race: ID3D12CommandQueue::ExecuteCommandLists on ID3D12CommandQueue #1 with ID3D12GraphicsCommandList "
     "#[0-9]+, which reads ID3D12Resource #[0-9]+, while work on ID3D12CommandQueue #[0-9]+ that writes it is not "
     "finished and no fence orders the two"},
    {"CopyingIntoATextureThatTheDirectQueueStillSamples",
     [](Rig& o) {
         SceneTest::Item item{};
         o.Quad.RecordFrame(o.Direct.Allocator, o.List(), o.Target, {&item, 1});
         Execute(o.Queue, o.List());
         o.Copy.List->Reset(o.Copy.Allocator, nullptr);
         o.CopyIntoTexture(o.Copy.List);
         o.Submit(o.Copy.List, o.CopyQueue);
     },
     "queue-race: .* on ID3D12CommandQueue #[0-9]+ with ID3D12GraphicsCommandList #[0-9]+, which writes "
     "ID3D12Resource #[0-9]+, while work on ID3D12CommandQueue #1 that reads it is not finished"},
    // ---- root signature promises ----------------------------------------------------------------
    // The program's root signature declares its constants DATA_STATIC and its texture's range
    // without DESCRIPTORS_VOLATILE: neither may change until the GPU has finished the list.
    {"RewritingStaticConstantsWhileTheListRuns",
     [](Rig& o) {
         SceneTest::Item item{};
         o.Quad.RecordFrame(o.Direct.Allocator, o.List(), o.Target, {&item, 1});
         Execute(o.Queue, o.List());
         o.Quad.SetItem(0, SceneTest::Item{0.5f, 0.0f, 0.0f});
         SceneTest::WaitForQueue(o.Device, o.Queue);
     },
     "static-data: ID3D12GraphicsCommandList::DrawIndexedInstanced, executed on ID3D12CommandQueue #1, reads 16 "
     "bytes of constants at offset 0 of ID3D12Resource #[0-9]+ that changed after the list was recorded, though "
     "root parameter 0 of ID3D12RootSignature #1 declares them DATA_STATIC until the GPU has finished the list"},
    {"RewritingStaticConstantsBetweenTwoExecutionsOfOneList",
     [](Rig& o) {
         SceneTest::Item item{};
         o.Quad.RecordFrame(o.Direct.Allocator, o.List(), o.Target, {&item, 1});
         Execute(o.Queue, o.List());
         SceneTest::WaitForQueue(o.Device, o.Queue);
         o.Quad.SetItem(0, SceneTest::Item{0.5f, 0.0f, 0.0f});
         Execute(o.Queue, o.List());
         SceneTest::WaitForQueue(o.Device, o.Queue);
     },
     "static-data: .* reads 16 bytes of constants at offset 0 of ID3D12Resource #[0-9]+ that changed after the list "
     "was recorded"},
    {"RewritingAStaticDescriptorWhileTheListRuns",
     [](Rig& o) {
         SceneTest::Item item{};
         o.Quad.RecordFrame(o.Direct.Allocator, o.List(), o.Target, {&item, 1});
         Execute(o.Queue, o.List());
         o.Quad.Sample(o.Quad.Texture);
         SceneTest::WaitForQueue(o.Device, o.Queue);
     },
     "static-descriptors: ID3D12GraphicsCommandList::DrawIndexedInstanced, executed on ID3D12CommandQueue #1, reads "
     "descriptor 0 of ID3D12DescriptorHeap #[0-9]+, which was written after the list set the table of root "
     "parameter 1 of ID3D12RootSignature #1, whose range does not declare DESCRIPTORS_VOLATILE"},
    {"RewritingAStaticDescriptorBetweenSettingTheTableAndTheDraw",
     [](Rig& o) {
         o.StartFrame();
         o.Quad.Sample(o.Quad.Texture);
         o.Quad.Draw(o.List(), 0);
         o.SubmitAndWait();
     },
     "static-descriptors: .* reads descriptor 0 of ID3D12DescriptorHeap #[0-9]+, which was written after the list "
     "set the table"},
    // ---- draws ----------------------------------------------------------------------------------
    {"ADrawWithoutAPipeline",
     [](Rig& o) {
         o.Quad.Begin(o.Direct.Allocator, o.List());
         o.List()->DrawIndexedInstanced(6, 1, 0, 0, 0);
     },
     "draw-state: ID3D12GraphicsCommandList::DrawIndexedInstanced in ID3D12GraphicsCommandList #[0-9]+ without a "
     "pipeline state"},
    {"ADrawWithoutItsConstants",
     [](Rig& o) {
         o.StartFrame();
         o.List()->DrawIndexedInstanced(6, 1, 0, 0, 0);
     },
     "draw-state: .* without root parameter 0, which the vertex shader reads, set"},
    {"ADrawWithAPipelineMadeForAnotherRootSignature",
     [](Rig& o) {
         ID3D12RootSignature* another = SceneTest::MakeRootSignature(o.Device, SceneTest::RootDescription());
         o.StartFrame();
         o.List()->SetGraphicsRootSignature(another);
         o.List()->DrawIndexedInstanced(6, 1, 0, 0, 0);
     },
     "draw-state: .* with ID3D12PipelineState #1, made for ID3D12RootSignature #1, while ID3D12RootSignature #2 is "
     "set"},
    // ---- copies ---------------------------------------------------------------------------------
    {"CopyingBetweenBuffersOfDifferentSizes",
     [](Rig& o) {
         o.Copy.List->Reset(o.Copy.Allocator, nullptr);
         o.Copy.List->CopyResource(o.Quad.Vertices, o.Quad.Indices);
     },
     "copy-region: ID3D12GraphicsCommandList::CopyResource from ID3D12Resource #[0-9]+ to ID3D12Resource #[0-9]+, "
     "which are not two resources of one shape"},
    {"AFootprintAtAnUnalignedOffset",
     [](Rig& o) {
         ID3D12Resource* texture = SceneTest::MakeTexture(o.Device, 16, 16, D3D12_RESOURCE_FLAG_NONE);
         ID3D12Resource* upload = SceneTest::MakeBuffer(o.Device, D3D12_HEAP_TYPE_UPLOAD, 4096);
         D3D12_RESOURCE_DESC desc = texture->GetDesc();
         D3D12_TEXTURE_COPY_LOCATION destination{texture, D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX, {}};
         destination.SubresourceIndex = 0;
         D3D12_TEXTURE_COPY_LOCATION source{upload, D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT, {}};
         o.Device->GetCopyableFootprints(&desc, 0, 1, 256, &source.PlacedFootprint, nullptr, nullptr, nullptr);
         source.PlacedFootprint.Offset = 256;
         o.Copy.List->Reset(o.Copy.Allocator, nullptr);
         o.Copy.List->CopyTextureRegion(&destination, 0, 0, 0, &source, nullptr);
     },
     "copy-region: ID3D12GraphicsCommandList::CopyTextureRegion from ID3D12Resource #[0-9]+ to ID3D12Resource "
     "#[0-9]+: the footprint's offset is not a multiple of 512 or its row pitch not one of 256"},
};

INSTANTIATE_TEST_SUITE_P(Rendering, RenderRules, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<ViolationCase>& info) { return info.param.Name; });
[[maybe_unused]] const bool CasesEntered = TestSupport::EnterProvoked(Cases, &ViolationCase::Message, "validation: ");

// What the rasterizer cannot do stops the run with its reason, naming the call and the queue.
TEST_F(RenderValidation, TheRasterizersErrorsStopTheRunNamingTheCall)
{
    Rig& o = *Made;
    o.StartFrame();
    D3D12_VIEWPORT inverted{0.0f, 0.0f, -64.0f, 64.0f, 0.0f, 1.0f};
    o.List()->RSSetViewports(1, &inverted);
    o.Quad.Draw(o.List(), 0);
    EXPECT_EXIT(o.SubmitAndWait(), ::testing::ExitedWithCode(70),
                "^simulator: ID3D12GraphicsCommandList::DrawIndexedInstanced, executed on ID3D12CommandQueue #1, stops "
                "the simulated GPU: DrawIndexed: viewport size out of range");
}

// A Wait on a fence that the copy queue raises after the copy orders the draw after it, as does
// the CPU waiting for the copy before it submits the draw.
TEST_F(RenderValidation, AFenceOrdersWorkOnTwoQueues)
{
    Rig& o = *Made;
    ID3D12Fence* fence = nullptr;
    ASSERT_EQ(Device->CreateFence(0, D3D12_FENCE_FLAG_NONE, IID_PPV_ARGS(&fence)), S_OK);
    o.Copy.List->Reset(o.Copy.Allocator, nullptr);
    o.CopyIntoTexture(o.Copy.List);
    o.Submit(o.Copy.List, o.CopyQueue);
    o.CopyQueue->Signal(fence, 1);
    o.Queue->Wait(fence, 1);
    SceneTest::Item item{};
    o.Quad.RecordFrame(o.Direct.Allocator, o.List(), o.Target, {&item, 1});
    Execute(o.Queue, o.List());
    SceneTest::WaitForQueue(o.Device, o.Queue);
    o.Copy.Allocator->Reset();
    o.Copy.List->Reset(o.Copy.Allocator, nullptr);
    o.CopyIntoTexture(o.Copy.List);
    o.Submit(o.Copy.List, o.CopyQueue);
    SceneTest::WaitForQueue(o.Device, o.CopyQueue);
    o.Quad.RecordFrame(o.Direct.Allocator, o.List(), o.Target, {&item, 1});
    Execute(o.Queue, o.List());
    SceneTest::WaitForQueue(o.Device, o.Queue);
    EXPECT_TRUE(dynamic_cast<D3D12::Resource&>(*o.Target.Resource).FrameItem.has_value()) << "the frames were drawn";
    fence->Release();
}

// Without the promises, constants and descriptors may change until the GPU reads them, and the
// draw takes what it finds then.
TEST_F(RenderValidation, VolatileConstantsAndDescriptorsMayChangeWhileTheListWaits)
{
    SceneTest::RootDescription root;
    root.Parameters[0].Descriptor.Flags = D3D12_ROOT_DESCRIPTOR_FLAG_DATA_VOLATILE;
    root.Texture.Flags = D3D12_DESCRIPTOR_RANGE_FLAGS(D3D12_DESCRIPTOR_RANGE_FLAG_DESCRIPTORS_VOLATILE |
                                                      D3D12_DESCRIPTOR_RANGE_FLAG_DATA_VOLATILE);
    Scene volatileQuad(Device, SceneTest::DemoShaders(), root);
    Rig& o = *Made;
    SceneTest::Item item{};
    volatileQuad.RecordFrame(o.Direct.Allocator, o.List(), o.Target, {&item, 1});
    Execute(o.Queue, o.List());
    volatileQuad.SetItem(0, SceneTest::Item{0.5f, 0.25f, 0.0f});
    volatileQuad.Sample(volatileQuad.Texture);
    SceneTest::WaitForQueue(o.Device, o.Queue);
    const auto& drawn = dynamic_cast<D3D12::Resource&>(*o.Target.Resource).FrameItem;
    ASSERT_TRUE(drawn.has_value());
    EXPECT_EQ(drawn->X, 0.5f);
    EXPECT_EQ(drawn->Y, 0.25f);
}

TEST_F(RenderValidation, TheProgramsFramesIntoTheCurrentBackBufferBreakNoRule)
{
    ASSERT_TRUE(Ready());
    ASSERT_EQ(Present(), S_OK);
    PresentFrames(*Made, 6);
    RunFor(Sim::FromMilliseconds(50));
    EXPECT_EQ(Trace().Refreshes().back().Present, 7u) << "every frame reached the screen";
}

} // namespace
