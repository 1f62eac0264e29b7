// Point sampling with clamp addressing. Direct3D scales the normalised coordinate by the size,
// converts it to fixed point with 8 fractional bits (nearest even; NaN becomes 0), and takes
// the integer part as the texel, which clamp addressing then keeps inside the texture.

#include "Simulator/Gpu/Fixed.h"
#include "Simulator/Gpu/Gpu.h"
#include "Simulator/Gpu/Surfaces.h"

#include <bit>
#include <cstring>
#include <string>

namespace Gpu {
namespace {

static_assert(std::endian::native == std::endian::little, "texels are read as R8G8B8A8 words");

// Texel indices for one axis. Scaled coordinates below -1 (and NaN) are replaced by 0 and those above size by size, which
// changes no result (anything below 0 clamps to texel 0, anything from size up to texel
// size - 1) and keeps the rounding's argument within 2^22.
void TexelIndices(int lanes, const float* coordinates, uint32_t size, int32_t* texels)
{
    const float extent = float(size);
    const int32_t last = int32_t(size) - 1;
    for (int lane = 0; lane < lanes; ++lane) {
        float scaled = coordinates[lane] * extent;
        scaled = scaled > -1.0f ? scaled : 0.0f; // NaN fails the comparison and becomes 0
        scaled = scaled < extent ? scaled : extent;
        const float fixed = Fixed::RoundHalfEven(scaled * float(Fixed::One));
        int32_t texel = int32_t(fixed) >> Fixed::SubpixelBits; // floor, as fixed >= -256
        texel = texel < 0 ? 0 : texel;
        texels[lane] = texel > last ? last : texel;
    }
}

// Splits little-endian R8G8B8A8 words into float components, b / 255 each: the division the
// UNORM table holds, done in lanes.
void Unpack(int lanes, const uint32_t* texels, float* __restrict out)
{
    for (int c = 0; c < 4; ++c) {
        for (int lane = 0; lane < lanes; ++lane)
            out[c * MaxLanes + lane] = float((texels[lane] >> (8 * c)) & 0xFFu) / 255.0f;
    }
}

} // namespace

void SamplePointClamp(const ConstSurface& texture, int lanes, const float* u, const float* v, float* out)
{
    CheckSurface(texture, "SamplePointClamp texture");
    if (texture.Width == 0 || texture.Height == 0)
        throw Error("SamplePointClamp: the texture is empty");
    if (lanes < 0 || lanes > MaxLanes)
        throw Error("SamplePointClamp: " + std::to_string(lanes) + " lanes");
    int32_t columns[MaxLanes];
    int32_t rows[MaxLanes];
    TexelIndices(lanes, u, texture.Width, columns);
    TexelIndices(lanes, v, texture.Height, rows);
    uint32_t texels[MaxLanes];
    for (int lane = 0; lane < lanes; ++lane) {
        std::memcpy(&texels[lane], texture.Data.data() + PixelOffset(texture.RowPitch, columns[lane], rows[lane]),
                    BytesPerPixel);
    }
    Unpack(lanes, texels, out);
}

} // namespace Gpu
