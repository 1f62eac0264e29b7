// Implicit promotion from the common state and decay back to it: what a resource's state is once
// a command list that used it has been submitted, by the kind of resource, the queue and the use.
#include "Tests/D3D12/SceneFixture.h"

#include "Simulator/D3D12/Resource.h"

#include <functional>

namespace {

using SceneTest::Scene;

D3D12_RESOURCE_STATES StateOf(ID3D12Resource* resource)
{
    return dynamic_cast<D3D12::Resource&>(*resource).State;
}

struct Resources {
    ID3D12Device4* Device;
    ID3D12Resource* Buffer;  // 256 bytes in the default heap
    ID3D12Resource* Upload;  // 64 KiB in the upload heap
    ID3D12Resource* Texture; // 16 x 16
};

void CopyIntoTexture(ID3D12GraphicsCommandList* list, const Resources& r)
{
    D3D12_RESOURCE_DESC desc = r.Texture->GetDesc();
    D3D12_TEXTURE_COPY_LOCATION source{r.Upload, D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT, {}};
    r.Device->GetCopyableFootprints(&desc, 0, 1, 0, &source.PlacedFootprint, nullptr, nullptr, nullptr);
    D3D12_TEXTURE_COPY_LOCATION destination{r.Texture, D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX, {}};
    destination.SubresourceIndex = 0;
    list->CopyTextureRegion(&destination, 0, 0, 0, &source, nullptr);
}

struct StateCase {
    const char* Name;
    D3D12_COMMAND_LIST_TYPE Queue;
    std::function<void(ID3D12GraphicsCommandList*, const Resources&)> Use;
    ID3D12Resource* Resources::*Subject;
    D3D12_RESOURCE_STATES After; // once the list was submitted
};

void PrintTo(const StateCase& c, std::ostream* out)
{
    *out << c.Name;
}

class StateTest : public MachineTest, public ::testing::WithParamInterface<StateCase> {
protected:
    void SetUp() override
    {
        Boot();
        ID3D12Device4* device = MakeDevice();
        Made = Resources{device, SceneTest::MakeBuffer(device, D3D12_HEAP_TYPE_DEFAULT, 256),
                         SceneTest::MakeBuffer(device, D3D12_HEAP_TYPE_UPLOAD, 65536),
                         SceneTest::MakeTexture(device, 16, 16, D3D12_RESOURCE_FLAG_NONE)};
    }

    Resources Made{};
};

TEST_P(StateTest, AfterTheSubmission)
{
    const StateCase& c = GetParam();
    Recorder lists = MakeRecorder(Made.Device, c.Queue);
    ID3D12CommandQueue* queue = MakeQueue(Made.Device, c.Queue);
    lists.List->Reset(lists.Allocator, nullptr);
    c.Use(lists.List, Made);
    lists.List->Close();
    Execute(queue, lists.List);
    EXPECT_EQ(StateOf(Made.*c.Subject), c.After);
}

void Transition(ID3D12GraphicsCommandList* list, ID3D12Resource* resource, D3D12_RESOURCE_STATES after)
{
    Scene::Transition(list, resource, D3D12_RESOURCE_STATE_COMMON, after);
}

const StateCase Cases[] = {
    {"ABufferWrittenOnADirectQueueDecays", D3D12_COMMAND_LIST_TYPE_DIRECT,
     [](auto* list, const Resources& r) {
         ID3D12Resource* source = SceneTest::MakeBuffer(r.Device, D3D12_HEAP_TYPE_UPLOAD, 256);
         list->CopyResource(r.Buffer, source);
     },
     &Resources::Buffer, D3D12_RESOURCE_STATE_COMMON},
    {"ABufferTransitionedExplicitlyDecaysToo", D3D12_COMMAND_LIST_TYPE_DIRECT,
     [](auto* list, const Resources& r) { Transition(list, r.Buffer, D3D12_RESOURCE_STATE_COPY_DEST); },
     &Resources::Buffer, D3D12_RESOURCE_STATE_COMMON},
    {"ATextureWrittenOnACopyQueueDecays", D3D12_COMMAND_LIST_TYPE_COPY,
     [](auto* list, const Resources& r) { CopyIntoTexture(list, r); }, &Resources::Texture,
     D3D12_RESOURCE_STATE_COMMON},
    {"ATextureWrittenOnADirectQueueKeepsTheWriteState", D3D12_COMMAND_LIST_TYPE_DIRECT,
     [](auto* list, const Resources& r) { CopyIntoTexture(list, r); }, &Resources::Texture,
     D3D12_RESOURCE_STATE_COPY_DEST},
    {"ATextureTransitionedExplicitlyKeepsItsState", D3D12_COMMAND_LIST_TYPE_DIRECT,
     [](auto* list, const Resources& r) { Transition(list, r.Texture, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE); },
     &Resources::Texture, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE},
    {"AnUploadBufferStaysInGenericRead", D3D12_COMMAND_LIST_TYPE_COPY,
     [](auto* list, const Resources& r) { CopyIntoTexture(list, r); }, &Resources::Upload,
     D3D12_RESOURCE_STATE_GENERIC_READ},
};

INSTANTIATE_TEST_SUITE_P(Decay, StateTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<StateCase>& info) { return info.param.Name; });

// The program's sequence: the quad and the texture are copied on the copy queue and then read on
// the direct queue as vertex, index and pixel-shader resources, without a barrier; a texture read
// only is promoted for the list and decays after it.
class PromotionTest : public SceneFixture {};

TEST_F(PromotionTest, ResourcesCopiedAndThenReadNeedNoBarrier)
{
    SceneTest::Item item;
    for (int frame = 0; frame < 2; ++frame) {
        Quad->RecordFrame(Lists.Allocator, Lists.List, Target, {&item, 1});
        Run();
        for (ID3D12Resource* read : {Quad->Vertices, Quad->Indices, Quad->Texture})
            EXPECT_EQ(StateOf(read), D3D12_RESOURCE_STATE_COMMON);
        EXPECT_EQ(StateOf(Target.Resource), D3D12_RESOURCE_STATE_PRESENT);
    }
}

// Read states add up within one list: a texture copied from and then sampled.
TEST_F(PromotionTest, ReadStatesAddUpWithinAList)
{
    ID3D12Resource* copy = SceneTest::MakeTexture(Device, 256, 256, D3D12_RESOURCE_FLAG_NONE);
    Quad->Begin(Lists.Allocator, Lists.List);
    Lists.List->CopyResource(copy, Quad->Texture);
    Quad->BindInputs(Lists.List, Target);
    Scene::Transition(Lists.List, Target.Resource, D3D12_RESOURCE_STATE_COMMON, D3D12_RESOURCE_STATE_RENDER_TARGET);
    Lists.List->OMSetRenderTargets(1, &Target.View, TRUE, nullptr);
    Quad->Draw(Lists.List, 0);
    Lists.List->Close();
    Run();
    EXPECT_EQ(StateOf(Quad->Texture), D3D12_RESOURCE_STATE_COMMON);
    EXPECT_EQ(SceneTest::PixelAt(copy, 0, 0), (SceneTest::Pixel{0x7F, 0x7F, 0x7F, 0xFF})) << "the copy happened";
}

} // namespace
