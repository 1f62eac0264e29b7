// The frame the program records, item by item, drawn by the simulator's GPU and read back from the
// screen: the clear, one quad per item at its position, the items' constant slots, and no more
// items than the constant buffer has slots for. And the tests' copy of the program's scene
// (Tests/Support/ProgramScene.h) held to the program's: the same bytes, the same frame.
#include "Engine/Memory/Allocate.h"
#include "Engine/Platform/Application.h"
#include "Engine/Platform/DemoApp.h"
#include "Engine/Platform/PumpingWait.h"
#include "Engine/Presentation/Presenter.h"
#include "Engine/Renderer/RenderItem.h"
#include "Engine/Renderer/Renderer.h"
#include "Tests/Engine/MachineFixture.h"
#include "Tests/Support/ProgramScene.h"

#include "Simulator/D3D12/Resource.h"

#include <cstring>
#include <span>
#include <vector>

namespace {

struct Rgb {
    uint8_t R, G, B;
    bool operator==(const Rgb&) const = default;
};

constexpr Rgb Background{128, 128, 128};

class FrameRecording : public MachineFixture {
protected:
    void SetUp() override
    {
        StartMachine({});
        int32_t exitCode = 0;
        ASSERT_TRUE(InitializePlatform(App, LaunchParams{nullptr, SW_SHOWDEFAULT}, &exitCode));
    }

    // Records a frame with these items, executes and presents it, and lets the machine run until
    // it is on screen.
    void ShowFrame(const std::vector<RenderItem>& items)
    {
        Renderer& renderer = *GlobalRenderer;
        renderer.FrameAllocator.Memory.Used = 0;
        for (const RenderItem& item : items)
            *AllocateObject<RenderItem>(renderer.FrameAllocator) = item;
        RecordFrame();
        Presenter& presenter = *renderer.Presenter;
        ASSERT_TRUE(renderer.RecordedDrawable);
        // As present scheduling does: the swap chain takes the frame once it has shown the last.
        ASSERT_TRUE(PumpingWait(presenter.FrameLatencyWaitable, NoTimeLimit));
        presenter.PendingWaits -= 1;
        ID3D12CommandList* lists[] = {renderer.CommandList};
        presenter.CommandQueue->ExecuteCommandLists(1, lists);
        ASSERT_TRUE(Present(&presenter, false));
        uint32_t presents = static_cast<uint32_t>(Session().Trace().Presents().size());
        Session().Machine().RunUntil(Sim::Never, [&] { return Session().Display().Screen.Present() == presents; });
    }

    Rgb At(uint32_t x, uint32_t y)
    {
        const Display::ScreenImage& image = Session().Display().Screen.Image();
        const uint8_t* p = image.Pixels + y * image.RowPitch + x * 4;
        return Rgb{p[0], p[1], p[2]};
    }

    // The pixel at the centre of an item's quad: clip space x and y to the 512 x 512 target.
    Rgb AtItem(float x, float y)
    {
        return At(static_cast<uint32_t>((x + 1) * 256), static_cast<uint32_t>((1 - y) * 256));
    }

    RenderItem Slot(int k)
    {
        RenderItem item;
        std::memcpy(&item, GlobalRenderer->ConstantBuffer.MappedData + 256 * k, sizeof(item));
        return item;
    }

    DemoApp App;
};

TEST_F(FrameRecording, NoItemIsTheClearColourEverywhere)
{
    ShowFrame({});
    for (uint32_t at : {0u, 100u, 256u, 511u})
        EXPECT_EQ(At(at, at), Background) << at;
}

TEST_F(FrameRecording, OneItemWritesItsSlotAndDrawsOneQuadThere)
{
    ShowFrame({{0.1f, -0.2f, 0.0f}});
    RenderItem slot = Slot(0);
    EXPECT_EQ(slot.x, 0.1f);
    EXPECT_EQ(slot.y, -0.2f);
    EXPECT_EQ(slot.z, 0.0f);
    EXPECT_NE(AtItem(0.1f, -0.2f), Background);
    EXPECT_EQ(AtItem(-0.3f, -0.2f), Background); // left of the quad, whose half-width is 0.25
}

TEST_F(FrameRecording, TwoItemsUseTwoSlotsAndTwoDraws)
{
    ShowFrame({{-0.5f, 0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}});
    EXPECT_EQ(Slot(0).x, -0.5f);
    EXPECT_EQ(Slot(1).x, 0.5f);
    EXPECT_NE(AtItem(-0.5f, 0.5f), Background);
    EXPECT_NE(AtItem(0.5f, -0.5f), Background);
    EXPECT_EQ(AtItem(0.0f, 0.0f), Background);
}

// The constant buffer has two slots: a third item is neither written past it nor drawn. (A write
// past the mapped buffer would also break the simulator's mapped-range rule and stop the run.)
TEST_F(FrameRecording, AThirdItemIsNeitherWrittenNorDrawn)
{
    ShowFrame({{-0.5f, 0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}});
    EXPECT_NE(AtItem(-0.5f, 0.5f), Background);
    EXPECT_NE(AtItem(0.5f, -0.5f), Background);
    EXPECT_EQ(AtItem(0.5f, 0.5f), Background);
}

// The program's own frame, an item at the origin: the 128 x 128 quad at the centre, the
// checkerboard's 32-texel squares 16 pixels wide across it (two texels a pixel), grey at its upper
// left, each corner tinted by its vertex's colour.
TEST_F(FrameRecording, TheCentredQuadIsTheCheckerboardTimesTheVertexColours)
{
    ShowFrame({{0.0f, 0.0f, 0.0f}});
    EXPECT_EQ(At(191, 256), Background);
    EXPECT_EQ(At(320, 256), Background);
    EXPECT_NE(At(192, 256), Background);
    EXPECT_NE(At(319, 256), Background);
    auto brightness = [this](uint32_t x, uint32_t y) {
        Rgb p = At(x, y);
        return p.R + p.G + p.B;
    };
    for (uint32_t x = 200; x + 16 < 320; x += 16) {
        bool white = ((x - 192) / 16) % 2 == 1;
        int here = brightness(x, 200);
        int next = brightness(x + 16, 200);
        EXPECT_TRUE(white ? here > next * 3 / 2 : next > here * 3 / 2) << x << ": " << here << " then " << next;
    }
    Rgb upperLeft = At(194, 194), upperRight = At(317, 194), lowerRight = At(317, 317), lowerLeft = At(194, 317);
    EXPECT_TRUE(upperLeft.R > 3 * upperLeft.B && upperLeft.G > 3 * upperLeft.B);     // yellow
    EXPECT_TRUE(upperRight.R > 2 * upperRight.G && upperRight.R > 2 * upperRight.B); // red
    EXPECT_TRUE(lowerRight.G > 2 * lowerRight.R && lowerRight.G > 2 * lowerRight.B); // green
    EXPECT_TRUE(lowerLeft.B > 2 * lowerLeft.R && lowerLeft.B > 2 * lowerLeft.G);     // blue
}

TEST_F(FrameRecording, FramesAlternateBetweenTheTwoBackBuffers)
{
    for (float x : {-0.5f, 0.5f, -0.5f}) {
        int index = GlobalRenderer->Presenter->BackBufferIndex;
        ShowFrame({{x, 0.0f, 0.0f}});
        EXPECT_NE(AtItem(x, 0.0f), Background);
        EXPECT_EQ(AtItem(-x, 0.0f), Background);
        EXPECT_EQ(GlobalRenderer->Presenter->BackBufferIndex, 1 - index);
    }
}

std::span<uint8_t> Contents(ID3D12Resource* resource)
{
    return dynamic_cast<D3D12::Resource&>(*resource).Contents();
}

bool SameBytes(ID3D12Resource* one, ID3D12Resource* other)
{
    std::span<uint8_t> a = Contents(one), b = Contents(other);
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// The scene that the simulator's tests draw, made beside the program's on its own device: its quad,
// its indices and its texture hold the program's bytes.
TEST_F(FrameRecording, TheTestsSceneStartsFromTheProgramsBuffersAndTexture)
{
    Renderer& renderer = *GlobalRenderer;
    SceneTest::Scene scene(renderer.Device, SceneTest::DemoShaders());
    EXPECT_TRUE(SameBytes(scene.Vertices, renderer.VertexBuffer.Resource));
    EXPECT_TRUE(SameBytes(scene.Indices, renderer.IndexBuffer.Resource));
    EXPECT_TRUE(SameBytes(scene.Texture, renderer.Texture));
    EXPECT_EQ(Contents(scene.Constants).size(), Contents(renderer.ConstantBuffer.Resource).size());
}

// The scene's frame with an item draws, pixel for pixel, what the program's frame with that item
// puts on the screen: the same clear, pipeline, root arguments and draw.
TEST_F(FrameRecording, TheTestsSceneDrawsTheProgramsFrame)
{
    ShowFrame({{0.3f, -0.15f, 0.0f}});
    Renderer& renderer = *GlobalRenderer;
    SceneTest::Scene scene(renderer.Device, SceneTest::DemoShaders());
    SceneTest::Target target = SceneTest::MakeTarget(renderer.Device, 512, 512);
    ID3D12CommandAllocator* allocator = nullptr;
    ASSERT_EQ(renderer.Device->CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE_DIRECT, IID_PPV_ARGS(&allocator)), S_OK);
    ID3D12GraphicsCommandList* list = nullptr;
    ASSERT_EQ(renderer.Device->CreateCommandList1(0, D3D12_COMMAND_LIST_TYPE_DIRECT, D3D12_COMMAND_LIST_FLAG_NONE,
                                                  IID_PPV_ARGS(&list)),
              S_OK);
    SceneTest::Item item{0.3f, -0.15f, 0.0f};
    scene.RecordFrame(allocator, list, target, {&item, 1});
    ID3D12CommandList* lists[] = {list};
    renderer.Presenter->CommandQueue->ExecuteCommandLists(1, lists);
    SceneTest::WaitForQueue(renderer.Device, renderer.Presenter->CommandQueue);
    const Display::ScreenImage& screen = Session().Display().Screen.Image();
    const auto& drawn = dynamic_cast<D3D12::Resource&>(*target.Resource);
    ASSERT_EQ(screen.Width, 512u);
    ASSERT_EQ(screen.Height, 512u);
    for (uint32_t y = 0; y < 512; ++y)
        ASSERT_EQ(std::memcmp(screen.Pixels + size_t(y) * screen.RowPitch,
                              Contents(target.Resource).data() + size_t(y) * drawn.RowPitch, 512 * 4),
                  0)
            << "row " << y;
}

} // namespace
