// Which pixels a triangle covers: the quad of the program, face culling, shared edges, the
// top-left rule at exact pixel centres, snapping to the sub-pixel grid, scissor and viewport.

#include "Tests/Gpu/TestDraw.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using GpuTest::AtPixel;
using GpuTest::CoverageMismatches;
using GpuTest::TestDraw;
using GpuTest::TestVertex;

TestVertex AtNdc(float x, float y)
{
    return TestVertex{{x, y, 0.5f, 1.0f}, {0, 0, 0, 1}};
}

// Two triangles 0 1 2 and 0 2 3 over the pixel rectangle [left, right) x [top, bottom),
// counter-clockwise as seen on the target.
Gpu::DrawStats DrawRectangle(TestDraw& draw, float left, float top, float right, float bottom)
{
    const uint32_t w = draw.Target.Width;
    const uint32_t h = draw.Target.Height;
    return draw.Draw({AtPixel(left, bottom, w, h), AtPixel(right, bottom, w, h), AtPixel(right, top, w, h),
                      AtPixel(left, top, w, h)},
                     {0, 1, 2, 0, 2, 3});
}

TEST(Coverage, TheProgramsQuadCoversThe128PixelBlockAtTheCentre)
{
    TestDraw draw(512, 512);
    draw.State.Cull = Gpu::CullMode::Back;
    const Gpu::DrawStats stats = draw.Draw(
        {AtNdc(-0.25f, -0.25f), AtNdc(0.25f, -0.25f), AtNdc(0.25f, 0.25f), AtNdc(-0.25f, 0.25f)}, {0, 1, 2, 0, 2, 3});
    EXPECT_EQ(CoverageMismatches(draw.PixelShader,
                                 [](int x, int y) { return x >= 192 && x < 320 && y >= 192 && y < 320; }),
              "");
    EXPECT_EQ(stats.PixelsShaded, 128u * 128u);
    EXPECT_EQ(stats.TrianglesDrawn, 2u);
    EXPECT_EQ(stats.TrianglesCulled, 0u);
    EXPECT_EQ(stats.TrianglesClipped, 0u);
}

struct CullCase {
    bool Clockwise; // as seen on the target
    Gpu::CullMode Cull;
    bool FrontCounterClockwise;
    bool Drawn;
};

TEST(Coverage, FacingFollowsTheWindingOnTheTarget)
{
    using Gpu::CullMode;
    const CullCase cases[] = {
        {true, CullMode::Back, true, false},   {true, CullMode::None, true, true},
        {true, CullMode::Front, true, true},   {true, CullMode::Back, false, true},
        {true, CullMode::Front, false, false}, {false, CullMode::Back, true, true},
        {false, CullMode::Front, true, false}, {false, CullMode::Back, false, false},
        {false, CullMode::None, false, true},
    };
    for (const CullCase& c : cases) {
        TestDraw draw(16, 16);
        draw.State.Cull = c.Cull;
        draw.State.FrontCounterClockwise = c.FrontCounterClockwise;
        // Counter-clockwise with y up, which the viewport keeps as seen on the target.
        std::vector<TestVertex> vertices = {AtNdc(-0.5f, -0.5f), AtNdc(0.5f, -0.5f), AtNdc(0, 0.5f)};
        if (c.Clockwise) {
            std::swap(vertices[1], vertices[2]);
        }
        const Gpu::DrawStats stats = draw.Draw(vertices, {0, 1, 2});
        SCOPED_TRACE(testing::Message() << "clockwise " << c.Clockwise << " cull " << int(c.Cull) << " front ccw "
                                        << c.FrontCounterClockwise);
        EXPECT_EQ(stats.TrianglesDrawn, c.Drawn ? 1u : 0u);
        EXPECT_EQ(stats.TrianglesCulled, c.Drawn ? 0u : 1u);
        EXPECT_EQ(stats.PixelsShaded > 0, c.Drawn);
    }
}

// Eight triangles around a pixel centre, their outer corners far outside the target, so the
// shared edges (horizontal, vertical, diagonal, and of slope -1/2) run through pixel centres.
TEST(Coverage, TrianglesSharingEdgesShadeEveryPixelOfTheirUnionOnce)
{
    TestDraw draw(16, 16);
    const float ring[8][2] = {{-7.5f, -7.5f}, {8.5f, -7.5f}, {24.5f, -7.5f}, {24.5f, 0.5f},
                              {24.5f, 24.5f}, {8.5f, 24.5f}, {-7.5f, 24.5f}, {-7.5f, 8.5f}};
    std::vector<TestVertex> vertices = {AtPixel(8.5f, 8.5f, 16, 16)};
    std::vector<uint32_t> indices;
    for (uint32_t i = 0; i < 8; ++i) {
        vertices.push_back(AtPixel(ring[i][0], ring[i][1], 16, 16));
        indices.insert(indices.end(), {0, 1 + i, 1 + (i + 1) % 8});
    }
    const Gpu::DrawStats stats = draw.Draw(vertices, indices);
    EXPECT_EQ(CoverageMismatches(draw.PixelShader, [](int, int) { return true; }), "");
    EXPECT_EQ(stats.PixelsShaded, 256u);
    EXPECT_EQ(stats.TrianglesDrawn, 8u);
}

struct TopLeftCase {
    const char* Name;
    float Corners[3][2];                   // pixel positions
    bool (*Covered)(double cx, double cy); // of the pixel centre
};

TEST(Coverage, PixelCentresOnAnEdgeBelongToTopAndLeftEdgesOnly)
{
    const TopLeftCase cases[] = {
        {"top and left edges own their centres",
         {{2.5f, 2.5f}, {6.5f, 2.5f}, {2.5f, 6.5f}},
         [](double cx, double cy) { return cx >= 2.5 && cy >= 2.5 && cx + cy < 9; }},
        {"bottom and right edges do not, the sloped top-left edge does",
         {{6.5f, 2.5f}, {6.5f, 6.5f}, {2.5f, 6.5f}},
         [](double cx, double cy) { return cx < 6.5 && cy < 6.5 && cx + cy >= 9; }},
        {"a sloped left edge owns its centres, a sloped right edge does not",
         {{4.5f, 1.5f}, {8.5f, 9.5f}, {0.5f, 9.5f}},
         [](double cx, double cy) { return 2 * cx + cy >= 10.5 && 2 * cx - cy < 7.5 && cy < 9.5; }},
    };
    for (const TopLeftCase& c : cases) {
        for (bool reversed : {false, true}) {
            TestDraw draw(16, 16);
            std::vector<TestVertex> vertices;
            for (const auto& corner : c.Corners) {
                vertices.push_back(AtPixel(corner[0], corner[1], 16, 16));
            }
            if (reversed) {
                std::swap(vertices[1], vertices[2]);
            }
            draw.Draw(vertices, {0, 1, 2});
            EXPECT_EQ(CoverageMismatches(draw.PixelShader, [&](int x, int y) { return c.Covered(x + 0.5, y + 0.5); }),
                      "")
                << c.Name << (reversed ? ", wound the other way" : "");
        }
    }
}

struct SnapCase {
    float Left, Right; // pixel positions of the rectangle's sides
    int FirstColumn, EndColumn;
};

// Positions snap to 1/256 pixel, nearest even, before the top-left rule applies.
TEST(Coverage, PositionsSnapToTheSubpixelGridFirst)
{
    const SnapCase cases[] = {
        {2.5f + 0.001f, 6.0f, 2, 6},     // snaps onto the centre of column 2
        {2.5f + 0.003f, 6.0f, 3, 6},     // snaps one step past it
        {2.5f + 1.0f / 512, 6.0f, 2, 6}, // a tie, rounded to the even step: the centre
        {2.0f, 6.5f + 1.0f / 512, 2, 6}, // a tie onto the centre of column 6, a right edge
        {2.0f, 6.5f + 0.003f, 2, 7},
    };
    for (const SnapCase& c : cases) {
        TestDraw draw(16, 4);
        DrawRectangle(draw, c.Left, 1.0f, c.Right, 3.0f);
        EXPECT_EQ(CoverageMismatches(draw.PixelShader,
                                     [&](int x, int y) {
                                         return x >= c.FirstColumn && x < c.EndColumn && y >= 1 && y < 3;
                                     }),
                  "")
            << "sides at " << c.Left << " and " << c.Right;
    }
}

TEST(Coverage, TrianglesWithoutAreaOnTheGridAreCulled)
{
    TestDraw draw(16, 16);
    const Gpu::DrawStats stats = draw.Draw(
        {AtPixel(1, 1, 16, 16), AtPixel(5, 5, 16, 16), AtPixel(9, 9, 16, 16),        // collinear
         AtPixel(2, 2, 16, 16), AtPixel(12, 2, 16, 16), AtPixel(7, 2.001f, 16, 16)}, // flat
        {0, 1, 2, 3, 4, 5});
    EXPECT_EQ(stats.TrianglesCulled, 2u);
    EXPECT_EQ(stats.TrianglesDrawn, 0u);
    EXPECT_EQ(stats.PixelsShaded, 0u);
}

struct BoundsCase {
    Gpu::Rect Scissor;
    Gpu::Viewport View;
    int Left, Top, Right, Bottom; // the pixels expected
};

// A quad far larger than the target (inside the guard band, so nothing is clipped in clip
// space): the scissor, the target and the viewport bound what it covers.
TEST(Coverage, ScissorTargetAndViewportBoundThePixelsWritten)
{
    const BoundsCase cases[] = {
        {{2, 3, 10, 7}, {0, 0, 16, 16, 0, 1}, 2, 3, 10, 7},
        {{-4, -4, 5, 100}, {0, 0, 16, 16, 0, 1}, 0, 0, 5, 16},
        {{0, 0, 16, 16}, {4, 2, 8, 6, 0, 1}, 4, 2, 12, 8},
        {{0, 0, 16, 16}, {2.5f, 1.5f, 8, 4, 0, 1}, 2, 1, 10, 5}, // centres on the left and top
        {{0, 0, 16, 16}, {-8, 12, 32, 32, 0, 1}, 0, 12, 16, 16},
        {{5, 5, 5, 9}, {0, 0, 16, 16, 0, 1}, 0, 0, 0, 0}, // an empty scissor
        {{0, 0, 16, 16}, {3, 3, 0, 5, 0, 1}, 0, 0, 0, 0}, // an empty viewport
    };
    for (const BoundsCase& c : cases) {
        TestDraw draw(16, 16);
        draw.State.Scissor = c.Scissor;
        draw.State.View = c.View;
        const Gpu::DrawStats stats = draw.Draw({AtNdc(-3, -3), AtNdc(3, -3), AtNdc(3, 3), AtNdc(-3, 3)},
                                               {0, 1, 2, 0, 2, 3});
        EXPECT_EQ(CoverageMismatches(draw.PixelShader,
                                     [&](int x, int y) {
                                         return x >= c.Left && x < c.Right && y >= c.Top && y < c.Bottom;
                                     }),
                  "")
            << "scissor " << c.Scissor.Left << " " << c.Scissor.Top << " " << c.Scissor.Right << " " << c.Scissor.Bottom
            << ", viewport at " << c.View.TopLeftX << " " << c.View.TopLeftY;
        EXPECT_EQ(stats.TrianglesClipped, 0u);
    }
}

} // namespace
