// Perspective-correct interpolation at pixel centres, and SV_Position.

#include "Tests/Gpu/TestDraw.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using GpuTest::AtPixel;
using GpuTest::TestDraw;
using GpuTest::TestVertex;

// The right triangle (0, 0) (16, 0) (0, 16) on a 16 x 16 target: the screen-space weights of a
// point (x, y) are 1 - x/16 - y/16, x/16 and y/16.
struct Corner {
    float W;
    float Z;
    std::array<float, 4> Value;
};
constexpr Corner Corners[3] = {{1.0f, 0.2f, {0.0f, 0.0f, 2.0f, 1.0f}},
                               {4.0f, 0.6f, {1.0f, 0.0f, -1.0f, 1.0f}},
                               {1.0f, 1.0f, {0.0f, 1.0f, 5.0f, 1.0f}}};

std::array<double, 3> ScreenWeights(int x, int y)
{
    const double b1 = (x + 0.5) / 16.0;
    const double b2 = (y + 0.5) / 16.0;
    return {1.0 - b1 - b2, b1, b2};
}

// The perspective-correct value: sum(b_k a_k / w_k) / sum(b_k / w_k).
double Perspective(const std::array<double, 3>& b, int component)
{
    double numerator = 0;
    double denominator = 0;
    for (int k = 0; k < 3; ++k) {
        numerator += b[k] * Corners[k].Value[component] / Corners[k].W;
        denominator += b[k] / Corners[k].W;
    }
    return numerator / denominator;
}

void DrawCorners(TestDraw& draw)
{
    const float positions[3][2] = {{0, 0}, {16, 0}, {0, 16}};
    std::vector<TestVertex> vertices;
    for (int k = 0; k < 3; ++k) {
        vertices.push_back(
            AtPixel(positions[k][0], positions[k][1], 16, 16, Corners[k].W, Corners[k].Value, Corners[k].Z));
    }
    draw.Draw(vertices, {0, 1, 2});
}

constexpr int Pixels[][2] = {{7, 0}, {0, 7}, {3, 3}, {10, 4}, {1, 13}, {0, 0}};

TEST(Interpolation, ValuesArePerspectiveCorrectAtPixelCentres)
{
    TestDraw draw(16, 16);
    DrawCorners(draw);
    // By hand at pixel (7, 0): weights 1/2, 15/32, 1/32, so x = (15/128) / (83/128) = 15/83,
    // where screen-linear interpolation would give 15/32.
    EXPECT_NEAR(draw.PixelShader.Input(7, 0, 1)[0], 15.0 / 83.0, 1e-6);
    for (const auto& pixel : Pixels) {
        const auto b = ScreenWeights(pixel[0], pixel[1]);
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(draw.PixelShader.Input(pixel[0], pixel[1], 1)[c], Perspective(b, c), 2e-6)
                << "pixel " << pixel[0] << ", " << pixel[1] << " component " << c;
        }
    }
}

// x, y: the pixel centre; z: screen-linear depth mapped into the viewport's range; w: the
// perspective-correct clip-space w, 1 / sum(b_k / w_k).
TEST(Interpolation, PositionInputIsCentreDepthAndClipW)
{
    TestDraw draw(16, 16);
    draw.State.View.MinDepth = 0.25f;
    draw.State.View.MaxDepth = 0.75f;
    DrawCorners(draw);
    for (const auto& pixel : Pixels) {
        const auto b = ScreenWeights(pixel[0], pixel[1]);
        double z = 0;
        double inverseW = 0;
        for (int k = 0; k < 3; ++k) {
            z += b[k] * (0.25 + Corners[k].Z * 0.5);
            inverseW += b[k] / Corners[k].W;
        }
        const std::array<float, 4> position = draw.PixelShader.Input(pixel[0], pixel[1], 0);
        SCOPED_TRACE(testing::Message() << "pixel " << pixel[0] << ", " << pixel[1]);
        EXPECT_EQ(position[0], pixel[0] + 0.5f);
        EXPECT_EQ(position[1], pixel[1] + 0.5f);
        EXPECT_NEAR(position[2], z, 1e-6);
        EXPECT_NEAR(position[3], 1.0 / inverseW, 1e-5);
    }
}

// With depth clip off, depth beyond the viewport's range is clamped into it.
TEST(Interpolation, DepthIsKeptInsideTheViewportRange)
{
    TestDraw draw(16, 16);
    draw.State.DepthClip = false;
    draw.State.View.MinDepth = 0.25f;
    draw.State.View.MaxDepth = 0.75f;
    draw.Draw({AtPixel(0, 0, 16, 16, 1, {0, 0, 0, 1}, -3.0f), AtPixel(32, 0, 16, 16, 1, {0, 0, 0, 1}, 5.0f),
               AtPixel(0, 32, 16, 16, 1, {0, 0, 0, 1}, -3.0f)},
              {0, 1, 2});
    // Depth runs from -3 at x = 0 to 5 at x = 32: ndc -3 + x / 4, clamped outside [0, 1].
    for (int x : {0, 5, 12, 13, 14, 15}) {
        const double ndc = -3.0 + (x + 0.5) / 4.0;
        const double clamped = ndc < 0 ? 0 : (ndc > 1 ? 1 : ndc);
        EXPECT_NEAR(draw.PixelShader.Input(x, 0, 0)[2], 0.25 + clamped * 0.5, 1e-6) << "column " << x;
    }
}

// Where a value is the same at every vertex it must come out exactly that value, whatever
// the w: 0.5 is where a rounding error would show, 127 instead of 128.
TEST(Interpolation, ValuesEqualAtEveryVertexStayExact)
{
    TestDraw draw(16, 16);
    const std::array<float, 4> value = {0.5f, 0.2f, 1.0f, 0.0f};
    draw.Draw({AtPixel(0, 0, 16, 16, 1.0f, value), AtPixel(16, 0, 16, 16, 7.0f, value),
               AtPixel(0, 16, 16, 16, 0.3f, value)},
              {0, 1, 2});
    int covered = 0;
    for (uint32_t y = 0; y < 16; ++y) {
        for (uint32_t x = 0; x < 16; ++x) {
            if (draw.PixelShader.Count(x, y) == 0) {
                continue;
            }
            ++covered;
            EXPECT_EQ(draw.Target.At(x, y), (GpuTest::Pixel{128, 51, 255, 0})) << x << ", " << y;
        }
    }
    EXPECT_EQ(covered, 120) << "centres with x + y < 16, the sloped edge being a right edge";
}

} // namespace
