// Clipping in homogeneous space: the near and far planes with depth clip on, w > 0 always,
// the guard band for x and y, and positions that are not finite.

#include "Tests/Gpu/TestDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using GpuTest::CoverageMismatches;
using GpuTest::TestDraw;
using GpuTest::TestVertex;

// Covers the whole 16 x 16 target at w = 1, with clip-space z running linearly from zLeft
// at the left side to zRight at the right; each vertex carries its own ndc x as a value.
Gpu::DrawStats DrawDepthRamp(TestDraw& draw, float zLeft, float zRight)
{
    const auto at = [&](float x, float y) {
        const float z = zLeft + (x + 1.0f) / 2.0f * (zRight - zLeft);
        return TestVertex{{x, y, z, 1.0f}, {x, 0, 0, 1}};
    };
    return draw.Draw({at(-1, -1), at(1, -1), at(1, 1), at(-1, 1)}, {0, 1, 2, 0, 2, 3});
}

struct DepthCase {
    const char* Name;
    float ZLeft, ZRight;
    bool DepthClip;
    int FirstColumn, EndColumn;
    uint32_t Clipped;
};

TEST(Clipping, DepthClipRemovesWhatLiesBeforeTheNearOrBeyondTheFarPlane)
{
    const DepthCase cases[] = {
        {"near plane cuts at x = 0", -1.0f, 1.0f, true, 8, 16, 2},
        {"far plane cuts at x = 0", 0.0f, 2.0f, true, 0, 8, 2},
        {"both planes", -1.0f, 3.0f, true, 4, 8, 2},
        {"depth clip off keeps everything", -1.0f, 3.0f, false, 0, 16, 0},
        {"inside needs no clipping", 0.0f, 1.0f, true, 0, 16, 0},
    };
    for (const DepthCase& c : cases) {
        TestDraw draw(16, 16);
        draw.State.DepthClip = c.DepthClip;
        const Gpu::DrawStats stats = DrawDepthRamp(draw, c.ZLeft, c.ZRight);
        EXPECT_EQ(
            CoverageMismatches(draw.PixelShader, [&](int x, int) { return x >= c.FirstColumn && x < c.EndColumn; }), "")
            << c.Name;
        EXPECT_EQ(stats.TrianglesClipped, c.Clipped) << c.Name;
        // Values carried through the new vertices still interpolate to each centre's ndc x.
        for (int x = c.FirstColumn; x < c.EndColumn; ++x) {
            EXPECT_NEAR(draw.PixelShader.Input(x, 5, 1)[0], (x + 0.5f) / 8.0f - 1.0f, 1e-6f)
                << c.Name << ", column " << x;
        }
    }
}

// A triangle with one vertex behind the eye (w = -1): clip-space points P = A + s (B - A) +
// t (C - A) have y = t and w = 1 - 2t, so the part in front projects to ndc y = t / (1 - 2t)
// >= 0 (with |x| <= 1 + y, the whole upper half of the viewport) and carries the value t =
// y / (1 + 2 y). Projected without clipping, C would land at (0, -1) instead.
TEST(Clipping, ATriangleCrossingWZeroShowsOnlyWhatIsInFront)
{
    for (bool depthClip : {false, true}) {
        TestDraw draw(16, 16);
        draw.State.DepthClip = depthClip;
        const Gpu::DrawStats stats = draw.Draw({TestVertex{{-1, 0, 0.5f, 1}, {0, 0, 0, 1}},
                                                TestVertex{{1, 0, 0.5f, 1}, {0, 0, 0, 1}},
                                                TestVertex{{0, 1, -0.5f, -1}, {1, 0, 0, 1}}},
                                               {0, 1, 2});
        SCOPED_TRACE(depthClip ? "depth clip on" : "depth clip off");
        EXPECT_EQ(CoverageMismatches(draw.PixelShader, [](int, int y) { return y < 8; }), "");
        EXPECT_EQ(stats.TrianglesClipped, 1u);
        for (int y : {0, 3, 7}) {
            const float ndcY = 1.0f - (y + 0.5f) / 8.0f;
            EXPECT_NEAR(draw.PixelShader.Input(5, y, 1)[0], ndcY / (1.0f + 2.0f * ndcY), 1e-5f) << "row " << y;
        }
    }
}

// Far beyond the target the guard band ends and x, y are clipped; short of it they are not.
TEST(Clipping, OnlyWhatLeavesTheGuardBandIsClippedInXAndY)
{
    const struct {
        float Extent; // ndc half-size of the quad
        uint32_t Clipped;
    } cases[] = {{100.0f, 0}, {20000.0f, 0}, {1.0e6f, 2}, {1.0e9f, 2}};
    for (const auto& c : cases) {
        TestDraw draw(16, 16);
        const float e = c.Extent;
        const Gpu::DrawStats stats = draw.Draw(
            {TestVertex{{-e, -e, 0.5f, 1}, {0, 0, 0, 1}}, TestVertex{{e, -e, 0.5f, 1}, {0, 0, 0, 1}},
             TestVertex{{e, e, 0.5f, 1}, {0, 0, 0, 1}}, TestVertex{{-e, e, 0.5f, 1}, {0, 0, 0, 1}}},
            {0, 1, 2, 0, 2, 3});
        EXPECT_EQ(CoverageMismatches(draw.PixelShader, [](int, int) { return true; }), "") << "extent " << e;
        EXPECT_EQ(stats.TrianglesClipped, c.Clipped) << "extent " << e;
    }
}

// Clipping works in double: beyond about 1e12 the new vertices lose sub-pixel accuracy, but
// even at the largest floats every step stays defined.
TEST(Clipping, TheLargestFinitePositionsAreClippedSafely)
{
    TestDraw draw(16, 16);
    const float e = 3.0e38f;
    const Gpu::DrawStats stats = draw.Draw({TestVertex{{-e, -e, 0.5f, 1}, {0, 0, 0, 1}},
                                            TestVertex{{e, -e, 0.5f, 1}, {0, 0, 0, 1}},
                                            TestVertex{{-e, e, 0.5f, 1}, {0, 0, 0, 1}}},
                                           {0, 1, 2});
    EXPECT_EQ(stats.TrianglesClipped, 1u);
}

TEST(Clipping, TrianglesWithPositionsThatAreNotFiniteAreDropped)
{
    const float nan = std::nanf("");
    const float infinity = std::numeric_limits<float>::infinity();
    const std::array<float, 4> bad[] = {
        {nan, 0, 0.5f, 1}, {0, infinity, 0.5f, 1}, {0, 0, -infinity, 1}, {0, 0, 0.5f, infinity}};
    for (const auto& position : bad) {
        TestDraw draw(16, 16);
        // The first triangle has a bad vertex; the second, (8, 16) (16, 16) (16, 0) on the
        // target, is sound and owns the centres on its sloped left edge 2x + y = 32.
        const Gpu::DrawStats stats = draw.Draw(
            {TestVertex{{-1, -1, 0.5f, 1}, {0, 0, 0, 1}}, TestVertex{{-1, 1, 0.5f, 1}, {0, 0, 0, 1}},
             TestVertex{position, {0, 0, 0, 1}}, TestVertex{{0, -1, 0.5f, 1}, {0, 0, 0, 1}},
             TestVertex{{1, -1, 0.5f, 1}, {0, 0, 0, 1}}, TestVertex{{1, 1, 0.5f, 1}, {0, 0, 0, 1}}},
            {0, 1, 2, 3, 4, 5});
        EXPECT_EQ(stats.TrianglesClipped, 1u);
        EXPECT_EQ(stats.TrianglesDrawn, 1u);
        EXPECT_EQ(CoverageMismatches(draw.PixelShader, [](int x, int y) { return 2 * (x + 0.5) + (y + 0.5) >= 32; }),
                  "");
    }
}

} // namespace
