// Whole frames of the program's kind, recorded and executed through Direct3D 12 with the real
// Demo/shaders.hlsl, checked at chosen pixels against values derived from the quad, the
// checkerboard and the clear colour; the frame's item that the first draw gives a back buffer; and
// which frames on screen get their pixels computed: those somebody looks at.
#include "Tests/D3D12/SceneFixture.h"
#include "Tests/Support/SwapChainFixture.h"

#include "Simulator/D3D12/Resource.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using SceneTest::Item;
using SceneTest::Pixel;
using SceneTest::PixelAt;

constexpr Pixel Clear = {128, 128, 128, 255}; // 0.5 rounds to 128

// The quad at (dx, dy) on a 512 x 512 target covers 128 x 128 pixels from (192 + 256 dx, 192 - 256 dy).
// Through a pixel's centre s runs 0..1 left to right and t 0..1 bottom to top; the texture's u is s
// and v is 1 - t, so pixel column i samples texel 2i + 1. The colour interpolates the corners of
// the triangle that holds the pixel: blue (0, 0), green (1, 0), red (1, 1), yellow (0, 1).
Pixel QuadPixel(int i, int j)
{
    double s = (i + 0.5) / 128.0;
    double t = (127 - j + 0.5) / 128.0;
    double red = t;
    double green = t >= s ? t - s : s - t;
    double blue = t >= s ? 1.0 - t : 1.0 - s;
    int column = 2 * i + 1;
    int row = 2 * j + 1;
    double texel = ((column / 32) % 2 != (row / 32) % 2 ? 255.0 : 127.0) / 255.0;
    auto unorm = [&](double value) { return uint8_t(std::lround(255.0 * texel * value)); };
    return {unorm(red), unorm(green), unorm(blue), 255};
}

void ExpectNear(const Pixel& actual, const Pixel& expected, UINT x, UINT y)
{
    for (int c = 0; c < 4; ++c)
        EXPECT_LE(std::abs(int(actual[c]) - int(expected[c])), 1)
            << "pixel (" << x << ", " << y << ") channel " << c << ": " << int(actual[c]) << " for "
            << int(expected[c]);
}

class FrameTest : public SceneFixture {
protected:
    void Draw(std::vector<Item> items)
    {
        Quad->RecordFrame(Lists.Allocator, Lists.List, Target, items);
        Run();
    }

    // The quad's pixel (i, j) with the item at (dx, dy).
    void ExpectQuadAt(float dx, float dy, int i, int j)
    {
        UINT x = UINT(192 + 256 * dx + i);
        UINT y = UINT(192 - 256 * dy + j);
        ExpectNear(PixelAt(Target.Resource, x, y), QuadPixel(i, j), x, y);
    }
};

TEST_F(FrameTest, TheUploadLeavesTheQuadsBytesInTheDefaultHeap)
{
    auto& indices = dynamic_cast<D3D12::Resource&>(*Quad->Indices);
    const std::vector<uint8_t> expected = {0, 0, 1, 0, 2, 0, 0, 0, 2, 0, 3, 0};
    EXPECT_EQ(std::vector<uint8_t>(indices.Contents().begin(), indices.Contents().end()), expected);
    auto& vertices = dynamic_cast<D3D12::Resource&>(*Quad->Vertices);
    float vertex2[9];
    std::memcpy(vertex2, vertices.Contents().data() + 72, sizeof vertex2);
    EXPECT_EQ(std::vector<float>(vertex2, vertex2 + 9), (std::vector<float>{0.25f, 0.25f, 0, 1, 0, 1, 0, 0, 1}));
}

TEST_F(FrameTest, AFrameWithoutItemsIsTheClearColourEverywhere)
{
    Draw({});
    for (auto [x, y] : {std::pair{0u, 0u}, {255u, 255u}, {511u, 511u}})
        EXPECT_EQ(PixelAt(Target.Resource, x, y), Clear);
}

TEST_F(FrameTest, TheQuadIsTheCheckerboardTimesTheVertexColours)
{
    Draw({Item{}});
    // Its corners, both sides of the diagonal, and a change of square (texel 31 to 33).
    for (auto [i, j] : {std::pair{0, 0}, {127, 0}, {0, 127}, {127, 127}, {100, 20}, {20, 100}, {15, 60}, {16, 60}})
        ExpectQuadAt(0, 0, i, j);
    for (auto [x, y] : {std::pair{191u, 250u}, {320u, 250u}, {250u, 191u}, {250u, 320u}})
        EXPECT_EQ(PixelAt(Target.Resource, x, y), Clear) << x << ", " << y;
}

TEST_F(FrameTest, EachDrawTakesItsItemsPositionFromItsConstantSlot)
{
    Draw({Item{0.25f, -0.25f, 0.0f}, Item{-0.5f, 0.5f, 0.0f}});
    for (auto [i, j] : {std::pair{0, 0}, {127, 127}, {60, 90}}) {
        ExpectQuadAt(0.25f, -0.25f, i, j);
        ExpectQuadAt(-0.5f, 0.5f, i, j);
    }
    EXPECT_EQ(PixelAt(Target.Resource, 250, 250), Clear) << "nothing is drawn where the quad was at (0, 0)";
}

// The frame's item: what the trace's ItemX and ItemY report for the frame on screen.
class FrameItemTest : public SwapChainTest {
protected:
    void SetUp() override
    {
        Start();
        Quad = std::make_unique<SceneTest::Scene>(Device, SceneTest::DemoShaders());
        Lists = MakeRecorder(Device, D3D12_COMMAND_LIST_TYPE_DIRECT);
        ASSERT_TRUE(Ready());
        ASSERT_EQ(Present(), S_OK); // the program shows its first buffer before drawing
    }

    // Draws a frame into the current back buffer, presents it and runs until it is on screen.
    const Sim::RefreshRecord& ShowFrame(std::vector<Item> items)
    {
        ID3D12Resource* buffer = nullptr;
        EXPECT_EQ(Chain->GetBuffer(Chain->GetCurrentBackBufferIndex(), IID_PPV_ARGS(&buffer)), S_OK);
        Quad->RecordFrame(Lists.Allocator, Lists.List, SceneTest::ViewOf(Device, buffer), items);
        EXPECT_TRUE(Ready(1000));
        Execute(Queue, Lists.List);
        EXPECT_EQ(Present(), S_OK);
        uint32_t number = uint32_t(Trace().Presents().size());
        Machine().RunUntil(Sim::Never, [&] { return Trace().Refreshes().back().Present == number; });
        buffer->Release();
        return Trace().Refreshes().back();
    }

    std::unique_ptr<SceneTest::Scene> Quad;
    Recorder Lists;
};

TEST_F(FrameItemTest, TheFirstDrawSinceTheLastPresentGivesTheFrameItsItem)
{
    const Sim::RefreshRecord& shown = ShowFrame({Item{0.1f, -0.2f, 0.5f}, Item{0.3f, 0.4f, 0.0f}});
    ASSERT_TRUE(shown.Probe);
    EXPECT_EQ(shown.Probe->Values[0], 0.1f);
    EXPECT_EQ(shown.Probe->Values[1], -0.2f);
    EXPECT_FALSE(ShowFrame({}).Probe) << "a frame that draws nothing has no item";
    const Sim::RefreshRecord& third = ShowFrame({Item{-0.7f, 0.6f, 0.0f}});
    ASSERT_TRUE(third.Probe);
    EXPECT_EQ(third.Probe->Values[0], -0.7f) << "the buffer drawn two frames ago starts its frame without an item";
}

TEST_F(FrameItemTest, TheScreenShowsWhatTheFrameDrew)
{
    ShowFrame({Item{}});
    const Display::ScreenImage& image = Session().Display().Screen.Image();
    ASSERT_NE(image.Pixels, nullptr);
    auto at = [&](UINT x, UINT y) {
        const uint8_t* p = image.Pixels + size_t(y) * image.RowPitch + size_t(x) * 4;
        return Pixel{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(at(10, 10), Clear);
    ExpectNear(at(192 + 40, 192 + 70), QuadPixel(40, 70), 232, 262);
}

// Each frame shows the quad at (0, 0).
class ScreenPixelsTest : public FrameItemTest {
protected:
    const D3D12::PixelWorkTally& Tally() { return Session().D3D12().PixelTally; }

    void ShowFrames(int frames)
    {
        for (int frame = 0; frame < frames; ++frame)
            ShowFrame({Item{}});
    }

    static Pixel At(const Display::ScreenImage& image, UINT x, UINT y)
    {
        const uint8_t* p = image.Pixels + size_t(y) * image.RowPitch + size_t(x) * 4;
        return Pixel{p[0], p[1], p[2], p[3]};
    }
};

// Each frame into a back buffer drops, unseen, the frame that buffer held: all frames but the
// last of each of the two buffers.
TEST_F(ScreenPixelsTest, AHeadlessRunThatNobodyWatchesComputesNoPixel)
{
    ShowFrames(6);
    EXPECT_EQ(Trace().Refreshes().back().Present, 7u) << "every frame reached the screen";
    EXPECT_EQ(Tally().Run, 0u);
    EXPECT_EQ(Tally().Dropped, 2u * (6 - 2));
}

TEST_F(ScreenPixelsTest, TheScreenComputesTheFrameOnItWhenLookedAt)
{
    ShowFrames(3);
    const Display::ScreenImage& image = Session().Display().Screen.Image();
    EXPECT_EQ(Tally().Run, 2u) << "the clear and the quad of the frame on screen, not the other buffer's";
    ASSERT_NE(image.Pixels, nullptr);
    EXPECT_EQ(At(image, 10, 10), Clear);
    ExpectNear(At(image, 192 + 40, 192 + 70), QuadPixel(40, 70), 232, 262);
}

TEST_F(ScreenPixelsTest, AnObserverOfTheScreenSeesEveryFrameDrawn)
{
    std::vector<Pixel> seen;
    Session().Display().Screen.Observe([&](const Sim::RefreshRecord& refresh, const Display::Screen& screen) {
        if (refresh.New && refresh.Present > 1)
            seen.push_back(At(screen.Image(), 192 + 40, 192 + 70));
    });
    ShowFrames(3);
    ASSERT_EQ(seen.size(), 3u) << "the first present shows a buffer drawn into by nobody";
    for (const Pixel& pixel : seen)
        ExpectNear(pixel, QuadPixel(40, 70), 232, 262);
    EXPECT_EQ(Tally().Run, 2u * 3);
    EXPECT_EQ(Tally().Dropped, 0u);
}

} // namespace
