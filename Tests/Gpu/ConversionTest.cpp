// Float to UNORM8 by Direct3D's rule (NaN to 0, clamp, scale by 255, add one half, truncate),
// and UNORM8 back to float as b / 255.

#include "Simulator/Gpu/Gpu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct UnormCase {
    float Value;
    int Expected;
};

TEST(FloatToUnorm8, FollowsTheConversionRule)
{
    const float infinity = std::numeric_limits<float>::infinity();
    const UnormCase cases[] = {
        {0.0f, 0},
        {-0.0f, 0},
        {1.0f, 255},
        {0.5f, 128},  // 127.5 + 0.5 truncates to 128
        {0.25f, 64},  // 63.75
        {0.75f, 191}, // 191.25
        {1.0f / 255, 1},
        {254.0f / 255, 254},
        {127.0f / 255, 127},
        {2.5f / 255, 3}, // exactly 2.5 steps: one half up, not to even
        {0.6f / 255, 1}, // 0.6 of a step rounds up
        {0.4f / 255, 0}, // 0.4 of a step rounds down
        {-0.1f, 0},
        {-infinity, 0},
        {1.5f, 255},
        {infinity, 255},
        {std::numeric_limits<float>::denorm_min(), 0},
        {std::nanf(""), 0},
        {-std::nanf(""), 0},
    };
    for (const UnormCase& c : cases) {
        EXPECT_EQ(Gpu::FloatToUnorm8(c.Value), c.Expected) << "value " << c.Value;
    }
}

TEST(Unorm8ToFloat, IsTheByteOver255AndConvertsBackToItself)
{
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(Gpu::Unorm8ToFloat(uint8_t(b)), float(b) / 255.0f);
        EXPECT_EQ(Gpu::FloatToUnorm8(Gpu::Unorm8ToFloat(uint8_t(b))), b);
    }
}

} // namespace
