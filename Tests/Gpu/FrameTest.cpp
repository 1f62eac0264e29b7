// The program's whole frame, end to end: the clear, then the textured, vertex-coloured quad.

#include "Simulator/Gpu/Gpu.h"
#include "Tests/Gpu/QuadScene.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using GpuTest::Pixel;
using GpuTest::QuadColors;
using GpuTest::QuadScene;

constexpr Pixel Grey = {128, 128, 128, 255};

// The texel a pixel of the quad samples: the quad's 128 pixels span the 256 texels, so pixel
// i of it (centre i + 0.5) lands in the middle of texel 2 i + 1.
Pixel ExpectedTexel(const QuadScene& scene, int x, int y, int left, int top)
{
    return scene.Texture.At(2 * (x - left) + 1, 2 * (y - top) + 1);
}

Pixel Modulated(const Pixel& texel, const std::array<float, 4>& color)
{
    Pixel out;
    for (int c = 0; c < 4; ++c) {
        out[c] = Gpu::FloatToUnorm8(Gpu::Unorm8ToFloat(texel[c]) * color[c]);
    }
    return out;
}

TEST(Frame, TheQuadShowsTheCheckerboardTimesItsColourOnTheGrey)
{
    const std::array<float, 4> color = {1.0f, 0.5f, 0.25f, 1.0f};
    QuadScene scene(QuadColors{color, color, color, color});
    const Gpu::DrawStats stats = scene.DrawFrame();
    EXPECT_EQ(stats.PixelsShaded, 128u * 128u);
    EXPECT_EQ(stats.TrianglesDrawn, 2u);
    for (const auto& outside : {std::array{0, 0}, {191, 250}, {320, 250}, {250, 191}, {250, 320}, {511, 511}}) {
        EXPECT_EQ(scene.Target.At(outside[0], outside[1]), Grey) << outside[0] << ", " << outside[1];
    }
    for (const auto& inside : {std::array{192, 192},
                               {319, 319},
                               {192, 319},
                               {319, 192},
                               {223, 200},
                               {224, 200},
                               {255, 256},
                               {256, 255},
                               {300, 239},
                               {300, 240}}) {
        const int x = inside[0];
        const int y = inside[1];
        EXPECT_EQ(scene.Target.At(x, y), Modulated(ExpectedTexel(scene, x, y, 192, 192), color)) << x << ", " << y;
    }
}

TEST(Frame, TheOffsetMovesTheQuadAndTheViewportCutsIt)
{
    QuadScene scene(QuadColors{{{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}}});
    // 0.125 and -0.25 in clip space: 32 pixels right, 64 down.
    scene.SetOffset(0.125f, -0.25f);
    EXPECT_EQ(scene.DrawFrame().PixelsShaded, 128u * 128u);
    EXPECT_EQ(scene.Target.At(223, 300), Grey);
    EXPECT_EQ(scene.Target.At(224, 256), ExpectedTexel(scene, 224, 256, 224, 256));
    EXPECT_EQ(scene.Target.At(351, 383), ExpectedTexel(scene, 351, 383, 224, 256));
    EXPECT_EQ(scene.Target.At(352, 383), Grey);
    EXPECT_EQ(scene.Target.At(351, 384), Grey);
    // Half off the right side: only the 64 columns left of the edge are shaded.
    scene.SetOffset(1.0f, 0.0f);
    const Gpu::DrawStats stats = scene.DrawFrame();
    EXPECT_EQ(stats.PixelsShaded, 64u * 128u);
    EXPECT_EQ(stats.TrianglesClipped, 0u) << "the guard band holds the quad";
    EXPECT_EQ(scene.Target.At(448, 250), ExpectedTexel(scene, 448, 250, 448, 192));
}

// Colours differ per vertex: near each corner the pixel is that corner's colour times the
// texel, give or take the colour's change over the half pixel to the centre.
TEST(Frame, VertexColoursBlendAcrossTheQuad)
{
    const QuadColors colors = {{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0.5f}}};
    QuadScene scene(colors);
    scene.DrawFrame();
    // Vertex k's corner pixel: bottom left, bottom right, top right, top left.
    const int corners[4][2] = {{192, 319}, {319, 319}, {319, 192}, {192, 192}};
    for (int k = 0; k < 4; ++k) {
        const int x = corners[k][0];
        const int y = corners[k][1];
        const Pixel expected = Modulated(ExpectedTexel(scene, x, y, 192, 192), colors[k]);
        const Pixel actual = scene.Target.At(x, y);
        for (int c = 0; c < 4; ++c) {
            EXPECT_LE(std::abs(actual[c] - expected[c]), 4) << "corner " << k << " component " << c;
        }
    }
}

} // namespace
