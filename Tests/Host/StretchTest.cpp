// The screen's image made into host pixels: the channels land where the host's format puts them,
// and a stretch takes for each host pixel the screen pixel under its centre.
#include "Simulator/Host/Stretch.h"

#include <gtest/gtest.h>

#include <vector>

namespace Host {
namespace {

// A screen image whose pixel (x, y) is (x, y, 7, 255) in R8G8B8A8, with `padding` bytes after each row.
struct Source {
    Source(uint32_t width, uint32_t height, uint32_t padding = 0)
        : Pitch(width * 4 + padding), Bytes(size_t(Pitch) * height, 0xEE), Image{Bytes.data(), width, height, Pitch}
    {
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                uint8_t* pixel = &Bytes[size_t(y) * Pitch + x * 4];
                pixel[0] = uint8_t(x);
                pixel[1] = uint8_t(y);
                pixel[2] = 7;
                pixel[3] = 255;
            }
    }
    uint32_t Pitch;
    std::vector<uint8_t> Bytes;
    WindowImage Image;
};

struct Target {
    Target(uint32_t width, uint32_t height, uint32_t perRow)
        : Pixels(size_t(perRow) * height, 0xDEADBEEF), View{Pixels.data(), width, height, perRow}
    {
    }
    uint32_t At(uint32_t x, uint32_t y) const { return Pixels[size_t(y) * View.PixelsPerRow + x]; }
    std::vector<uint32_t> Pixels;
    HostPixels View;
};

// 0x00RRGGBB, the usual 24-bit TrueColor layout.
uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return r << 16 | g << 8 | b;
}

TEST(StretchTest, SameSizeCopiesEveryPixelAndLeavesTheRowPaddingAlone)
{
    Source source(5, 3, 12);
    Target target(5, 3, 8);
    Stretch(source.Image, target.View, PixelFormat{});
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 5; ++x)
            EXPECT_EQ(target.At(x, y), Rgb(x, y, 7)) << x << "," << y;
    EXPECT_EQ(target.At(5, 0), 0xDEADBEEFu);
    EXPECT_EQ(target.At(7, 2), 0xDEADBEEFu);
}

TEST(StretchTest, ChannelsGoWhereTheFormatSays)
{
    Source source(2, 1);
    Target target(2, 1, 2);
    Stretch(source.Image, target.View, PixelFormat{0, 8, 16}); // 0x00BBGGRR
    EXPECT_EQ(target.At(1, 0), 7u << 16 | 0u << 8 | 1u);
    Stretch(source.Image, target.View, PixelFormat{8, 16, 24}); // the other byte order: RR GG BB in the top bytes
    EXPECT_EQ(target.At(1, 0), 7u << 24 | 0u << 16 | 1u << 8);
}

TEST(StretchTest, DoublingRepeatsEachPixelTwiceEachWay)
{
    Source source(3, 2);
    Target target(6, 4, 6);
    Stretch(source.Image, target.View, PixelFormat{});
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 6; ++x)
            EXPECT_EQ(target.At(x, y), Rgb(x / 2, y / 2, 7)) << x << "," << y;
}

TEST(StretchTest, ShrinkingTakesThePixelUnderEachCentre)
{
    Source source(8, 6);
    Target target(3, 2, 3);
    Stretch(source.Image, target.View, PixelFormat{});
    // Centres at 8 * (0.5, 1.5, 2.5) / 3 = 1.33, 4, 6.67 across and 6 * (0.5, 1.5) / 2 = 1.5, 4.5 down.
    EXPECT_EQ(target.At(0, 0), Rgb(1, 1, 7));
    EXPECT_EQ(target.At(1, 0), Rgb(4, 1, 7));
    EXPECT_EQ(target.At(2, 1), Rgb(6, 4, 7));
}

TEST(StretchTest, AnOddStretchReachesBothEdgesAndNeverReadsPastThem)
{
    Source source(3, 1);
    Target target(7, 1, 7);
    Stretch(source.Image, target.View, PixelFormat{});
    const uint32_t expected[] = {0, 0, 1, 1, 1, 2, 2};
    for (uint32_t x = 0; x < 7; ++x)
        EXPECT_EQ(target.At(x, 0), Rgb(expected[x], 0, 7)) << x;
}

TEST(StretchTest, NothingOnScreenYetIsBlack)
{
    Target target(4, 2, 5);
    Stretch(WindowImage{}, target.View, PixelFormat{});
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            EXPECT_EQ(target.At(x, y), 0u);
    EXPECT_EQ(target.At(4, 1), 0xDEADBEEFu);
}

} // namespace
} // namespace Host
