#pragma once
// An R8G8B8A8 image owned by a test, with an optional padded row pitch.

#include "Simulator/Gpu/Gpu.h"

#include <array>
#include <cstdint>
#include <vector>

namespace GpuTest {

using Pixel = std::array<uint8_t, 4>;

class Image {
public:
    // pitch 0: rows packed tightly.
    Image(uint32_t width, uint32_t height, uint32_t pitch = 0, uint8_t fill = 0);

    Gpu::Surface Surface();
    Gpu::ConstSurface ConstSurface() const;
    Pixel At(uint32_t x, uint32_t y) const;
    void Set(uint32_t x, uint32_t y, const Pixel& pixel);

    uint32_t Width;
    uint32_t Height;
    uint32_t Pitch;
    std::vector<uint8_t> Bytes;
};

// Points the draw at the whole image: its target, a viewport over it and a scissor of it.
void DrawToWholeImage(Gpu::DrawState& state, Image& image);

} // namespace GpuTest
