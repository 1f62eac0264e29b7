// Point sampling with clamp: texel = integer part of u * size on an 8-bit sub-texel grid,
// clamped into the texture; values b / 255.

#include "Simulator/Gpu/Gpu.h"
#include "Tests/Gpu/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using Gpu::MaxLanes;

// A 4 x 2 texture whose texel (x, y) holds (10 x, 100 y, x + 4 y, 255).
GpuTest::Image IndexTexture()
{
    GpuTest::Image texture(4, 2, 24);
    for (uint32_t y = 0; y < 2; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            texture.Set(x, y, {uint8_t(10 * x), uint8_t(100 * y), uint8_t(x + 4 * y), 255});
        }
    }
    return texture;
}

struct SampleCase {
    float U, V;
    int X, Y; // the texel expected
};

TEST(SamplePointClamp, SelectsTexelsAtBoundariesAndClamps)
{
    const float infinity = std::numeric_limits<float>::infinity();
    const float nan = std::nanf("");
    const std::vector<SampleCase> cases = {
        {0.0f, 0.0f, 0, 0},       {0.25f, 0.5f, 1, 1},   // exactly on texel boundaries: the upper texel
        {0.24f, 0.49f, 0, 0},                            // just below: the lower texel
        {0.2499f, 0.4999f, 1, 1},                        // within 1/512 texel of the boundary: rounds onto it
        {0.2494f, 0.4988f, 0, 0},                        // 0.9976 texels: more than half a step below
        {0.999f, 0.999f, 3, 1},   {0.875f, 0.75f, 3, 1}, // texel centres
        {1.0f, 1.0f, 3, 1},                              // the far edge clamps to the last texel
        {7.5f, 2.0f, 3, 1},       {-0.01f, -3.0f, 0, 0}, {infinity, -infinity, 3, 0},
        {nan, nan, 0, 0},         {0.6f, nan, 2, 0},
    };
    const GpuTest::Image texture = IndexTexture();
    std::vector<float> u(MaxLanes), v(MaxLanes), out(4 * MaxLanes, -1.0f);
    for (size_t i = 0; i < cases.size(); ++i) {
        u[i] = cases[i].U;
        v[i] = cases[i].V;
    }
    Gpu::SamplePointClamp(texture.ConstSurface(), int(cases.size()), u.data(), v.data(), out.data());
    for (size_t i = 0; i < cases.size(); ++i) {
        const GpuTest::Pixel texel = texture.At(cases[i].X, cases[i].Y);
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(out[c * MaxLanes + i], float(texel[c]) / 255.0f)
                << "u " << cases[i].U << " v " << cases[i].V << " component " << c;
        }
    }
    EXPECT_EQ(out[cases.size()], -1.0f) << "a lane beyond the count was written";
}

TEST(SamplePointClamp, RejectsEmptyTexturesAndBadLaneCounts)
{
    const GpuTest::Image texture = IndexTexture();
    float u[MaxLanes] = {}, v[MaxLanes] = {}, out[4 * MaxLanes];
    EXPECT_THROW(Gpu::SamplePointClamp(Gpu::ConstSurface{texture.Bytes, 0, 2, 24}, 1, u, v, out), Gpu::Error);
    EXPECT_THROW(Gpu::SamplePointClamp(texture.ConstSurface(), MaxLanes + 1, u, v, out), Gpu::Error);
}

} // namespace
