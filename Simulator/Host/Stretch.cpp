#include "Simulator/Host/Stretch.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace Host {

namespace {

// The source coordinate under the centre of target coordinate `at`.
uint32_t Under(uint32_t at, uint32_t targetSize, uint32_t sourceSize)
{
    return static_cast<uint32_t>((2 * uint64_t(at) + 1) * sourceSize / (2 * uint64_t(targetSize)));
}

// One pixel read as a 32-bit word: the same shifts apply to every pixel, so a loop of these
// vectorises (with -O3, and the output declared not to overlap the input).
uint32_t Convert(const uint8_t* pixel, const PixelFormat& format)
{
    uint32_t word;
    std::memcpy(&word, pixel, 4);
    if constexpr (std::endian::native == std::endian::big)
        word = word >> 24 | (word >> 8 & 0xFF00) | (word << 8 & 0xFF0000) | word << 24;
    return (word & 0xFF) << format.RedShift | (word >> 8 & 0xFF) << format.GreenShift |
           (word >> 16 & 0xFF) << format.BlueShift;
}

// The row at its own width: a straight pass.
void ConvertRow(const uint8_t* row, uint32_t width, uint32_t* __restrict out, const PixelFormat& format)
{
    for (uint32_t x = 0; x < width; ++x)
        out[x] = Convert(row + size_t(x) * 4, format);
}

void StretchRow(const uint8_t* row, const std::vector<uint32_t>& columns, uint32_t* __restrict out,
                const PixelFormat& format)
{
    for (size_t x = 0; x < columns.size(); ++x)
        out[x] = Convert(row + columns[x], format);
}

} // namespace

void Stretch(const WindowImage& source, const HostPixels& target, const PixelFormat& format)
{
    if (!source.Pixels || source.Width == 0 || source.Height == 0) {
        for (uint32_t y = 0; y < target.Height; ++y)
            std::fill_n(target.Pixels + size_t(y) * target.PixelsPerRow, target.Width, 0u);
        return;
    }
    // Computed once per image rather than once per pixel: a division per pixel costs more than the
    // rest of the conversion.
    std::vector<uint32_t> columns;
    if (target.Width != source.Width) {
        columns.resize(target.Width);
        for (uint32_t x = 0; x < target.Width; ++x)
            columns[x] = Under(x, target.Width, source.Width) * 4;
    }
    uint32_t previous = source.Height; // no row yet
    for (uint32_t y = 0; y < target.Height; ++y) {
        uint32_t* out = target.Pixels + size_t(y) * target.PixelsPerRow;
        uint32_t from = Under(y, target.Height, source.Height);
        // A row that repeats the one above (a stretch to a greater height) is copied, not converted again.
        if (from == previous) {
            std::memcpy(out, out - target.PixelsPerRow, size_t(target.Width) * 4);
            continue;
        }
        previous = from;
        const uint8_t* row = source.Pixels + size_t(from) * source.RowPitch;
        if (columns.empty())
            ConvertRow(row, target.Width, out, format);
        else
            StretchRow(row, columns, out, format);
    }
}

} // namespace Host
