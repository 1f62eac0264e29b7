// Byte copies between resources: pitched rows (buffer footprints and textures) and plain runs.

#include "Simulator/Gpu/Gpu.h"

#include <cstring>
#include <string>

namespace Gpu {
namespace {

void CheckRange(size_t size, uint32_t pitch, uint32_t rowBytes, uint32_t rows, const char* what)
{
    if (rows > 1 && pitch < rowBytes)
        throw Error(std::string("CopyRows: ") + what + " pitch is shorter than a row");
    const uint64_t needed = uint64_t(rows - 1) * pitch + rowBytes;
    if (size < needed) {
        throw Error(std::string("CopyRows: ") + what + " holds " + std::to_string(size) + " bytes, " +
                    std::to_string(needed) + " needed");
    }
}

} // namespace

void CopyRows(std::span<const uint8_t> source, uint32_t sourcePitch, std::span<uint8_t> destination,
              uint32_t destinationPitch, uint32_t rowBytes, uint32_t rows)
{
    if (rows == 0 || rowBytes == 0)
        return;
    CheckRange(source.size(), sourcePitch, rowBytes, rows, "source");
    CheckRange(destination.size(), destinationPitch, rowBytes, rows, "destination");
    for (uint32_t row = 0; row < rows; ++row) {
        std::memmove(destination.data() + size_t(row) * destinationPitch, source.data() + size_t(row) * sourcePitch,
                     rowBytes);
    }
}

void CopyBytes(std::span<const uint8_t> source, std::span<uint8_t> destination)
{
    if (destination.size() < source.size()) {
        throw Error("CopyBytes: destination holds " + std::to_string(destination.size()) + " bytes, " +
                    std::to_string(source.size()) + " needed");
    }
    if (!source.empty())
        std::memmove(destination.data(), source.data(), source.size());
}

} // namespace Gpu
