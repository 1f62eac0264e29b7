// Draws and clears leave their pixels pending on their target until somebody reads it: a read runs
// the work in its order, a clear of the whole target drops what nobody saw, a GPU write into a
// texture that pending work reads runs that work first, and what a draw read stays as it was at its
// GPU time. (FrameTest: the frames on screen.)
#include "Tests/D3D12/SceneFixture.h"

#include "Simulator/D3D12/Resource.h"

#include <functional>
#include <vector>

namespace {

using SceneTest::Item;
using SceneTest::Pixel;
using SceneTest::PixelAt;
using SceneTest::Scene;

constexpr Pixel Grey = {128, 128, 128, 255}; // the scene's clear colour
constexpr Pixel Black = {0, 0, 0, 255};
constexpr Pixel Nothing = {0, 0, 0, 0}; // what a draw sampling a zeroed texture writes
constexpr float BlackColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr float RedColor[4] = {1.0f, 0.0f, 0.0f, 1.0f};
constexpr float GreenColor[4] = {0.0f, 1.0f, 0.0f, 1.0f};
// The top-left pixel of the quad at (0, 0), which it colours almost red and green and no blue.
constexpr UINT QuadX = 192;
constexpr UINT QuadY = 192;

D3D12::Resource& Simulated(ID3D12Resource* resource)
{
    return dynamic_cast<D3D12::Resource&>(*resource);
}

class PendingWorkTest : public SceneFixture {
protected:
    const D3D12::PixelWorkTally& Tally() { return Session().D3D12().PixelTally; }
    size_t PendingOnTarget() { return Simulated(Target.Resource).PendingWork(); }

    // The program's frame: the clear and a quad for each item.
    void Draw(std::vector<Item> items)
    {
        Quad->RecordFrame(Lists.Allocator, Lists.List, Target, items);
        Run();
    }

    // A frame of the test's own into the target, whose inputs are all bound.
    void Frame(const std::function<void(ID3D12GraphicsCommandList*)>& record)
    {
        ID3D12GraphicsCommandList* list = Lists.List;
        Quad->Begin(Lists.Allocator, list);
        Quad->BindInputs(list, Target);
        Scene::Transition(list, Target.Resource, D3D12_RESOURCE_STATE_COMMON, D3D12_RESOURCE_STATE_RENDER_TARGET);
        list->OMSetRenderTargets(1, &Target.View, TRUE, nullptr);
        record(list);
        Scene::Transition(list, Target.Resource, D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_COMMON);
        list->Close();
        Run();
    }

    // Zeroes every texel of `texture`, in the common state, with one copy on a copy queue.
    void ZeroTexels(ID3D12Resource* texture)
    {
        D3D12_RESOURCE_DESC desc = texture->GetDesc();
        D3D12_TEXTURE_COPY_LOCATION source{nullptr, D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT, {}};
        UINT64 total = 0;
        Device->GetCopyableFootprints(&desc, 0, 1, 0, &source.PlacedFootprint, nullptr, nullptr, &total);
        source.pResource = SceneTest::MakeBuffer(Device, D3D12_HEAP_TYPE_UPLOAD, total); // made zeroed
        D3D12_TEXTURE_COPY_LOCATION destination{texture, D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX, {}};
        ID3D12CommandQueue* queue = MakeQueue(Device, D3D12_COMMAND_LIST_TYPE_COPY);
        Recorder copy = MakeRecorder(Device, D3D12_COMMAND_LIST_TYPE_COPY);
        copy.List->Reset(copy.Allocator, nullptr);
        copy.List->CopyTextureRegion(&destination, 0, 0, 0, &source, nullptr);
        copy.List->Close();
        Execute(queue, copy.List);
        SceneTest::WaitForQueue(Device, queue);
    }
};

TEST_F(PendingWorkTest, TheWorkRunsWhenSomebodyReadsTheTargetAndOnlyOnce)
{
    Draw({Item{}});
    EXPECT_EQ(PendingOnTarget(), 2u) << "the clear and the draw";
    EXPECT_EQ(Tally().Run, 0u) << "nobody has read the target";
    EXPECT_NE(PixelAt(Target.Resource, QuadX, QuadY), Grey) << "the quad";
    EXPECT_EQ(PixelAt(Target.Resource, 10, 10), Grey);
    EXPECT_EQ(Tally().Run, 2u);
    EXPECT_EQ(PendingOnTarget(), 0u);
}

// A clear of the whole target, and a draw, then a clear of the left half: the draw shows only on
// the right.
TEST_F(PendingWorkTest, TheWorkRunsInTheOrderItWasExecuted)
{
    D3D12_RECT left{0, 0, 256, 512};
    Frame([&](ID3D12GraphicsCommandList* list) {
        list->ClearRenderTargetView(Target.View, Scene::ClearColor, 0, nullptr);
        Quad->SetItem(0, Item{});
        Quad->Draw(list, 0);
        list->ClearRenderTargetView(Target.View, BlackColor, 1, &left);
    });
    EXPECT_EQ(PixelAt(Target.Resource, QuadX, QuadY), Black);
    EXPECT_NE(PixelAt(Target.Resource, 300, QuadY), Black) << "the quad";
    EXPECT_NE(PixelAt(Target.Resource, 300, QuadY), Grey) << "the quad";
    EXPECT_EQ(PixelAt(Target.Resource, 400, QuadY), Grey);
}

struct ClearCase {
    const char* Name;
    std::vector<D3D12_RECT> Rects;
    bool Whole; // the clear sets every pixel, so the frame before it is never computed
};

void PrintTo(const ClearCase& c, std::ostream* out)
{
    *out << c.Name;
}

const ClearCase ClearCases[] = {
    {"WithoutRectangles", {}, true},
    {"WithTheTargetsRectangle", {{0, 0, 512, 512}}, true},
    {"WithARectangleBeyondTheTarget", {{-8, -8, 600, 600}}, true},
    {"WithARectangleAndTheTargetsRectangle", {{0, 0, 16, 16}, {0, 0, 512, 512}}, true},
    {"OfTheLeftHalf", {{0, 0, 256, 512}}, false},
};

class ClearDrops : public PendingWorkTest, public ::testing::WithParamInterface<ClearCase> {};

// The quad at (0, 0) straddles the middle: a clear of the left half leaves its right half.
TEST_P(ClearDrops, TheWorkBeforeAClearOfTheWholeTargetIsDroppedUnseen)
{
    const ClearCase& clear = GetParam();
    Draw({Item{}});
    Frame([&](ID3D12GraphicsCommandList* list) {
        list->ClearRenderTargetView(Target.View, BlackColor, UINT(clear.Rects.size()), clear.Rects.data());
    });
    EXPECT_EQ(Tally().Dropped, clear.Whole ? 2u : 0u);
    EXPECT_EQ(Tally().Run, 0u);
    EXPECT_EQ(PixelAt(Target.Resource, QuadX, QuadY), Black);
    EXPECT_EQ(PixelAt(Target.Resource, 300, QuadY) == Black, clear.Whole);
    EXPECT_EQ(PixelAt(Target.Resource, 400, QuadY), clear.Whole ? Black : Grey);
    EXPECT_EQ(Tally().Run, clear.Whole ? 1u : 3u);
}

INSTANTIATE_TEST_SUITE_P(Clears, ClearDrops, ::testing::ValuesIn(ClearCases),
                         [](const ::testing::TestParamInfo<ClearCase>& info) { return info.param.Name; });

TEST_F(PendingWorkTest, ADrawUsesTheConstantsOfItsGpuTime)
{
    Draw({Item{0.25f, -0.25f, 0.0f}});
    Quad->SetItem(0, Item{-0.5f, 0.5f, 0.0f}); // as the program writes the next frame's
    EXPECT_NE(PixelAt(Target.Resource, 320, 320), Grey) << "the quad where the draw's constants put it";
    EXPECT_EQ(PixelAt(Target.Resource, 128, 128), Grey) << "nothing where the rewritten constants would";
}

TEST_F(PendingWorkTest, ACopyIntoATextureThatPendingWorkReadsRunsThatWorkFirst)
{
    Draw({Item{}});
    ZeroTexels(Quad->Texture);
    EXPECT_EQ(Tally().Run, 2u) << "the frame ran before the copy changed its texture";
    Pixel checkered = PixelAt(Target.Resource, QuadX, QuadY);
    EXPECT_NE(checkered, Nothing);
    EXPECT_NE(checkered, Grey);
    Draw({Item{}});
    EXPECT_EQ(PixelAt(Target.Resource, QuadX, QuadY), Nothing) << "the next frame samples the zeroed texture";
}

// A texture that is itself a render target: cleared red, sampled by the quad, then cleared green.
// The green clear runs the quad first, which runs the red clear first.
TEST_F(PendingWorkTest, PendingWorkOnATextureRunsBeforeTheDrawThatReadsIt)
{
    SceneTest::Target texture = SceneTest::MakeTarget(Device, 64, 64);
    Quad->Sample(texture.Resource);
    Frame([&](ID3D12GraphicsCommandList* list) {
        Scene::Transition(list, texture.Resource, D3D12_RESOURCE_STATE_COMMON, D3D12_RESOURCE_STATE_RENDER_TARGET);
        list->ClearRenderTargetView(texture.View, RedColor, 0, nullptr);
        Scene::Transition(list, texture.Resource, D3D12_RESOURCE_STATE_RENDER_TARGET,
                          D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE);
        list->ClearRenderTargetView(Target.View, Scene::ClearColor, 0, nullptr);
        Quad->SetItem(0, Item{});
        Quad->Draw(list, 0);
        Scene::Transition(list, texture.Resource, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE,
                          D3D12_RESOURCE_STATE_RENDER_TARGET);
        list->ClearRenderTargetView(texture.View, GreenColor, 0, nullptr);
        Scene::Transition(list, texture.Resource, D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_COMMON);
    });
    EXPECT_EQ(Tally().Run, 3u) << "the red clear, the target's clear and the quad";
    EXPECT_EQ(PendingOnTarget(), 0u);
    EXPECT_EQ(Simulated(texture.Resource).PendingWork(), 1u) << "the green clear";
    Pixel red = PixelAt(Target.Resource, QuadX, QuadY);
    EXPECT_GT(red[0], 200);
    EXPECT_EQ(red[1], 0);
    EXPECT_EQ(red[2], 0);
    EXPECT_EQ(PixelAt(texture.Resource, 0, 0), (Pixel{0, 255, 0, 255}));
}

TEST_F(PendingWorkTest, ATextureReleasedWhilePendingWorkReadsItKeepsItsBytesForTheWork)
{
    Draw({Item{}});
    D3D12::Resource& texture = Simulated(Quad->Texture);
    Quad->Texture->Release();
    EXPECT_FALSE(texture.Bytes.empty()) << "the pending draw holds the texture";
    EXPECT_NE(PixelAt(Target.Resource, QuadX, QuadY), Grey) << "the quad, sampling the released texture";
    EXPECT_TRUE(texture.Bytes.empty()) << "once the draw has run, nothing holds the texture";
}

TEST_F(PendingWorkTest, TheWorkIntoATargetThatNobodyCanReadIsDropped)
{
    Draw({Item{}});
    Target.Resource->Release();
    EXPECT_EQ(Tally().Dropped, 2u);
    EXPECT_EQ(Tally().Run, 0u);
}

TEST_F(PendingWorkTest, WorkBeyondTheBoundRunsRatherThanWaits)
{
    Frame([&](ID3D12GraphicsCommandList* list) {
        list->ClearRenderTargetView(Target.View, Scene::ClearColor, 0, nullptr);
        Quad->SetItem(0, Item{});
        for (size_t draw = 0; draw < D3D12::Resource::MaxPendingWork; ++draw)
            Quad->Draw(list, 0);
    });
    EXPECT_EQ(Tally().Run, D3D12::Resource::MaxPendingWork) << "the clear and all draws but the last";
    EXPECT_EQ(PendingOnTarget(), 1u);
    EXPECT_NE(PixelAt(Target.Resource, QuadX, QuadY), Grey);
    EXPECT_EQ(PixelAt(Target.Resource, 10, 10), Grey);
}

} // namespace
