// The data the frames draw with: the checkerboard's texels, the quad's vertices and its indices,
// byte by byte.
#include "Engine/Renderer/StaticResources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct Texel {
    int X;
    int Y;
    uint8_t Value; // red, green and blue; alpha is always 0xFF
};

TEST(Checkerboard, SquaresOf32TexelsStartingGrey)
{
    std::vector<uint8_t> texels(TexelBytes);
    FillCheckerboard(texels.data());
    const Texel expected[] = {{0, 0, 0x7F},   {31, 0, 0x7F},    {32, 0, 0xFF},  {0, 32, 0xFF}, {32, 32, 0x7F},
                              {255, 0, 0xFF}, {255, 255, 0x7F}, {31, 31, 0x7F}, {0, 31, 0x7F}};
    for (const Texel& texel : expected) {
        const uint8_t* bytes = &texels[(texel.Y * 256 + texel.X) * 4];
        EXPECT_EQ(bytes[0], texel.Value) << texel.X << ", " << texel.Y;
        EXPECT_EQ(bytes[1], texel.Value) << texel.X << ", " << texel.Y;
        EXPECT_EQ(bytes[2], texel.Value) << texel.X << ", " << texel.Y;
        EXPECT_EQ(bytes[3], 0xFF) << texel.X << ", " << texel.Y;
    }
}

TEST(Quad, VertexTwoBeginsAtByte72WithItsNineFloats)
{
    static_assert(sizeof(QuadVertices) == 144);
    const float expected[9] = {0.25f, 0.25f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f};
    float actual[9];
    std::memcpy(actual, reinterpret_cast<const uint8_t*>(QuadVertices) + 72, sizeof(actual));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(actual[i], expected[i]) << "float " << i;
}

TEST(Quad, IndexBytesAreLittleEndianSixteenBit)
{
    const uint8_t expected[12] = {0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x03, 0x00};
    static_assert(sizeof(QuadIndices) == sizeof(expected));
    EXPECT_EQ(std::memcmp(QuadIndices, expected, sizeof(expected)), 0);
}

} // namespace
