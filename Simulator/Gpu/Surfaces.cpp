#include "Simulator/Gpu/Surfaces.h"

#include <string>

namespace Gpu {

void CheckSurface(size_t dataSize, uint32_t width, uint32_t height, uint32_t rowPitch, const char* what)
{
    const auto fail = [what](const std::string& problem) { throw Error(std::string(what) + ": " + problem); };
    if (width > MaxSurfaceDimension || height > MaxSurfaceDimension)
        fail("larger than " + std::to_string(MaxSurfaceDimension) + " pixels");
    if (width == 0 || height == 0)
        return;
    if (uint64_t(rowPitch) < uint64_t(width) * BytesPerPixel)
        fail("row pitch " + std::to_string(rowPitch) + " is shorter than a row");
    const uint64_t needed = uint64_t(height - 1) * rowPitch + uint64_t(width) * BytesPerPixel;
    if (dataSize < needed)
        fail(std::to_string(dataSize) + " bytes of data, " + std::to_string(needed) + " needed");
}

} // namespace Gpu
