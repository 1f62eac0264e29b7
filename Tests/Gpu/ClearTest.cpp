// Clear: the whole target or rectangles clipped to it, with the UNORM conversion.

#include "Simulator/Gpu/Gpu.h"
#include "Tests/Gpu/Image.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using GpuTest::Image;
using GpuTest::Pixel;

constexpr float Grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
constexpr Pixel GreyPixel = {128, 128, 128, 255};
constexpr Pixel Untouched = {7, 7, 7, 7};

// Every pixel of the image is GreyPixel where inside(x, y) and Untouched elsewhere.
void ExpectCleared(const Image& image, bool (*inside)(uint32_t, uint32_t))
{
    for (uint32_t y = 0; y < image.Height; ++y) {
        for (uint32_t x = 0; x < image.Width; ++x) {
            ASSERT_EQ(image.At(x, y), inside(x, y) ? GreyPixel : Untouched) << x << ", " << y;
        }
    }
}

TEST(Clear, WholeTargetConvertsEachChannel)
{
    Image image(5, 3, 0, 7);
    const float color[4] = {0.0f, 1.0f / 255, 2.0f, -1.0f};
    Gpu::Clear(image.Surface(), color, {});
    for (uint32_t y = 0; y < 3; ++y) {
        for (uint32_t x = 0; x < 5; ++x) {
            EXPECT_EQ(image.At(x, y), (Pixel{0, 1, 255, 0}));
        }
    }
}

TEST(Clear, LeavesRowPaddingAlone)
{
    Image image(3, 4, 20, 7);
    Gpu::Clear(image.Surface(), Grey, {});
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t byte = 12; byte < 20; ++byte) {
            EXPECT_EQ(image.Bytes[y * 20 + byte], 7) << "row " << y << " byte " << byte;
        }
    }
    ExpectCleared(image, [](uint32_t, uint32_t) { return true; });
}

TEST(Clear, RectanglesAreClippedToTheTarget)
{
    Image image(8, 6, 0, 7);
    const std::vector<Gpu::Rect> rects = {
        {1, 1, 3, 2},     // two pixels
        {-5, 4, 2, 100},  // the bottom-left corner, past the edges
        {6, -3, 50, 1},   // the top-right corner
        {4, 3, 4, 5},     // empty: no width
        {5, 3, 2, 5},     // inverted
        {20, 20, 30, 30}, // wholly outside
    };
    Gpu::Clear(image.Surface(), Grey, rects);
    ExpectCleared(image, [](uint32_t x, uint32_t y) {
        return (y == 1 && x >= 1 && x < 3) || (x < 2 && y >= 4) || (x >= 6 && y < 1);
    });
}

TEST(Clear, RejectsSurfacesTheirDataCannotHold)
{
    std::vector<uint8_t> bytes(4 * 4 * 4 - 1);
    EXPECT_THROW(Gpu::Clear(Gpu::Surface{bytes, 4, 4, 16}, Grey, {}), Gpu::Error);
    EXPECT_THROW(Gpu::Clear(Gpu::Surface{bytes, 4, 2, 12}, Grey, {}), Gpu::Error); // pitch < row
    EXPECT_THROW(Gpu::Clear(Gpu::Surface{bytes, Gpu::MaxSurfaceDimension + 1, 1, 0}, Grey, {}), Gpu::Error);
}

} // namespace
