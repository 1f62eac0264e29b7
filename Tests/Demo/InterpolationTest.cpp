// The blend of a previous and a current position, and the render item Interpolate makes of it.
#include "Demo/Interpolation.h"
#include "Engine/Platform/DemoApp.h"
#include "Engine/Renderer/RenderItem.h"
#include "Engine/Renderer/Renderer.h"
#include "Tests/Support/CaseName.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <iomanip>
#include <limits>

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

float Bits(uint32_t bits)
{
    return std::bit_cast<float>(bits);
}

struct BlendCase {
    float A;
    float B;
    float T;
    float Expected; // NaN: the result is not a number
};

void PrintTo(const BlendCase& c, std::ostream* out)
{
    *out << std::setprecision(9) << "from " << c.A << " to " << c.B << " at " << c.T;
}

class BlendCases : public testing::TestWithParam<BlendCase> {};

TEST_P(BlendCases, GiveTheSinglePrecisionResult)
{
    const BlendCase& c = GetParam();
    float result = Blend(c.A, c.B, c.T);
    if (std::isnan(c.Expected))
        EXPECT_TRUE(std::isnan(result)) << result;
    else
        EXPECT_EQ(std::bit_cast<uint32_t>(result), std::bit_cast<uint32_t>(c.Expected))
            << result << " for " << c.Expected;
}

INSTANTIATE_TEST_SUITE_P(
    Blend, BlendCases,
    testing::Values(
        // Exact at both ends, whatever the signs.
        BlendCase{-0.5f, 0.5f, 1.0f, 0.5f}, BlendCase{0.25f, 0.75f, 1.0f, 0.75f}, BlendCase{0.1f, 0.3f, 1.0f, 0.3f},
        BlendCase{0.25f, 0.75f, 0.0f, 0.25f}, BlendCase{-0.5f, 0.5f, 0.0f, -0.5f}, BlendCase{0.1f, 0.3f, 0.0f, 0.1f},
        // Between: the product decides the formula.
        BlendCase{0.25f, 0.75f, 0.5f, 0.5f}, BlendCase{-0.5f, 0.5f, 0.25f, -0.25f},
        // Beyond both ends, in both directions of motion.
        BlendCase{0.25f, 0.75f, 1.5f, 1.0f}, BlendCase{0.25f, 0.75f, 2.0f, 1.25f}, BlendCase{0.25f, 0.75f, -0.5f, 0.0f},
        BlendCase{0.75f, 0.25f, 1.5f, 0.0f},
        // Equal positions stay put.
        BlendCase{0.3f, 0.3f, 0.2f, 0.3f}, BlendCase{0.3f, 0.3f, 0.7f, 0.3f}, BlendCase{0.0f, 0.0f, 0.5f, 0.0f},
        // A factor that is not a number: NaN where the product is not above 0, else the current value.
        BlendCase{-0.5f, 0.5f, NaN, NaN}, BlendCase{0.25f, 0.75f, NaN, 0.75f},
        // Every operation rounded on its own: a fused multiply-add gives a different last bit here.
        BlendCase{Bits(0xbf717c71), Bits(0x3f2be967), Bits(0x3edd93a5), Bits(0xbe7a5318)},
        BlendCase{Bits(0x3f0ebdd1), Bits(0x3f4cf404), Bits(0x3f055c38), Bits(0x3f2f2662)}),
    TestSupport::PrintedName());

class Interpolation : public testing::Test {
protected:
    void SetUp() override
    {
        renderer.FrameAllocator = LinearAllocator(memory, sizeof(memory));
        GlobalRenderer = &renderer;
        app.SteeredObject.PreviousPosition = Vector3{0.25f, -0.5f, 0.0f};
        app.SteeredObject.Position = Vector3{0.75f, 0.5f, 0.0f};
    }
    void TearDown() override { GlobalRenderer = nullptr; }

    alignas(8) uint8_t memory[64] = {};
    Renderer renderer;
    DemoApp app;
};

TEST_F(Interpolation, PutsOneItemAtTheFrameArenasBase)
{
    app.Interpolate(0.5f);
    EXPECT_EQ(renderer.FrameAllocator.Memory.Used, 12);
    const auto* item = reinterpret_cast<const RenderItem*>(memory);
    EXPECT_EQ(item->x, 0.5f);
    EXPECT_EQ(item->y, 0.0f); // -0.5 and 0.5 at 0.5: 0.5 x -0.5 + 0.5 x 0.5
    EXPECT_EQ(item->z, 0.0f);
}

TEST_F(Interpolation, WritesNothingWhenTheArenaIsFull)
{
    renderer.FrameAllocator.Memory.Used = 60;
    memory[60] = 0xAB;
    app.Interpolate(1.0f);
    EXPECT_EQ(renderer.FrameAllocator.Memory.Used, 60);
    EXPECT_EQ(memory[60], 0xAB);
}

} // namespace
