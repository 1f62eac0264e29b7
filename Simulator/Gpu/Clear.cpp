// Clearing a render target, whole or by rectangles, with the float to UNORM conversion.

#include "Simulator/Gpu/Gpu.h"
#include "Simulator/Gpu/Surfaces.h"
#include "Simulator/Gpu/Unorm.h"

#include <algorithm>
#include <cstring>

namespace Gpu {
namespace {

// The rectangle's part inside the surface; empty (Left >= Right or Top >= Bottom) if none.
Rect ClipToSurface(const Rect& rect, const Surface& target)
{
    return Rect{std::max(rect.Left, 0), std::max(rect.Top, 0), std::min(rect.Right, int32_t(target.Width)),
                std::min(rect.Bottom, int32_t(target.Height))};
}

// Writes the pixel once, doubles it along the first row, then copies that row down.
void Fill(const Surface& target, const Rect& area, const uint8_t pixel[BytesPerPixel])
{
    if (area.Left >= area.Right || area.Top >= area.Bottom)
        return;
    const size_t rowBytes = size_t(area.Right - area.Left) * BytesPerPixel;
    uint8_t* first = target.Data.data() + PixelOffset(target.RowPitch, area.Left, area.Top);
    std::memcpy(first, pixel, BytesPerPixel);
    for (size_t done = BytesPerPixel; done < rowBytes; done *= 2)
        std::memcpy(first + done, first, std::min(done, rowBytes - done));
    for (int32_t y = area.Top + 1; y < area.Bottom; ++y)
        std::memcpy(target.Data.data() + PixelOffset(target.RowPitch, area.Left, y), first, rowBytes);
}

} // namespace

void Clear(const Surface& target, const float rgba[4], std::span<const Rect> rects)
{
    CheckSurface(target, "Clear target");
    const uint8_t pixel[BytesPerPixel] = {ToUnorm8(rgba[0]), ToUnorm8(rgba[1]), ToUnorm8(rgba[2]), ToUnorm8(rgba[3])};
    if (rects.empty()) {
        Fill(target, Rect{0, 0, int32_t(target.Width), int32_t(target.Height)}, pixel);
        return;
    }
    for (const Rect& rect : rects)
        Fill(target, ClipToSurface(rect, target), pixel);
}

} // namespace Gpu
