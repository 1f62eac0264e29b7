#include "Tests/Host/Capture.h"

#include "Tests/Host/ChildProgram.h"

#include <bit>

namespace HostTests {

namespace {

// The fields of xwd's header, each a big-endian 32-bit number, in the order the file has them.
enum Field {
    HeaderSize = 0,
    Depth = 3,
    Width = 4,
    Height = 5,
    ByteOrder = 7,
    BitsPerPixel = 11,
    BytesPerLine = 12,
    VisualClass = 13,
    RedMask = 14,
    GreenMask = 15,
    BlueMask = 16,
    ColourCount = 19,
    FieldCount = 25,
};
constexpr uint32_t TrueColor = 4;
constexpr size_t ColourEntrySize = 12;

uint32_t Number(const std::string& bytes, size_t at, bool littleEndian = false)
{
    auto byte = [&](size_t i) { return uint32_t(uint8_t(bytes[at + (littleEndian ? 3 - i : i)])); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

uint8_t Channel(uint32_t pixel, uint32_t mask)
{
    return uint8_t((pixel & mask) >> std::countr_zero(mask));
}

} // namespace

std::optional<Capture> CaptureWindow(const std::string& display, const std::string& id)
{
    std::string file = Shell("DISPLAY=" + display + " xwd -silent -id " + id + " 2>/dev/null");
    if (file.size() < FieldCount * 4)
        return std::nullopt;
    auto field = [&](Field f) { return Number(file, size_t(f) * 4); };
    if (field(BitsPerPixel) != 32 || field(VisualClass) != TrueColor || field(Depth) != 24)
        return std::nullopt;
    Capture capture{field(Width), field(Height), {}};
    size_t start = size_t(field(HeaderSize)) + size_t(field(ColourCount)) * ColourEntrySize;
    size_t rowBytes = field(BytesPerLine);
    if (file.size() < start + rowBytes * capture.Height)
        return std::nullopt;
    bool littleEndian = field(ByteOrder) == 0;
    for (uint32_t y = 0; y < capture.Height; ++y)
        for (uint32_t x = 0; x < capture.Width; ++x) {
            uint32_t pixel = Number(file, start + y * rowBytes + x * 4, littleEndian);
            capture.Pixels.push_back(
                Rgb{Channel(pixel, field(RedMask)), Channel(pixel, field(GreenMask)), Channel(pixel, field(BlueMask))});
        }
    return capture;
}

std::string Describe(const Rgb& colour)
{
    std::string red = std::to_string(colour.R); // named: GCC 12 misreads "(" + a temporary
    return "(" + red + ", " + std::to_string(colour.G) + ", " + std::to_string(colour.B) + ")";
}

} // namespace HostTests
