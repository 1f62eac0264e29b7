#pragma once
// Checks and addressing shared by everything that reads or writes an R8G8B8A8 surface.

#include "Simulator/Gpu/Gpu.h"

#include <cstddef>

namespace Gpu {

constexpr uint32_t BytesPerPixel = 4;

// Throws unless the surface's size is within limits and its data holds every row.
void CheckSurface(size_t dataSize, uint32_t width, uint32_t height, uint32_t rowPitch, const char* what);

template <typename AnySurface>
void CheckSurface(const AnySurface& surface, const char* what)
{
    CheckSurface(surface.Data.size(), surface.Width, surface.Height, surface.RowPitch, what);
}

inline size_t PixelOffset(uint32_t rowPitch, uint32_t x, uint32_t y)
{
    return size_t(y) * rowPitch + size_t(x) * BytesPerPixel;
}

} // namespace Gpu
