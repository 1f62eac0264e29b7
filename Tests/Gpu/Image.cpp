#include "Tests/Gpu/Image.h"

#include <cstring>

namespace GpuTest {

Image::Image(uint32_t width, uint32_t height, uint32_t pitch, uint8_t fill)
    : Width(width), Height(height), Pitch(pitch != 0 ? pitch : width * 4), Bytes(size_t(Pitch) * height, fill)
{
}

Gpu::Surface Image::Surface()
{
    return Gpu::Surface{Bytes, Width, Height, Pitch};
}

Gpu::ConstSurface Image::ConstSurface() const
{
    return Gpu::ConstSurface{Bytes, Width, Height, Pitch};
}

Pixel Image::At(uint32_t x, uint32_t y) const
{
    Pixel pixel;
    std::memcpy(pixel.data(), Bytes.data() + size_t(y) * Pitch + size_t(x) * 4, 4);
    return pixel;
}

void Image::Set(uint32_t x, uint32_t y, const Pixel& pixel)
{
    std::memcpy(Bytes.data() + size_t(y) * Pitch + size_t(x) * 4, pixel.data(), 4);
}

void DrawToWholeImage(Gpu::DrawState& state, Image& image)
{
    state.View = {0, 0, float(image.Width), float(image.Height), 0, 1};
    state.Scissor = {0, 0, int32_t(image.Width), int32_t(image.Height)};
    state.Target = image.Surface();
}

} // namespace GpuTest
