#include "Simulator/Host/Screenshot.h"

#include "Simulator/Machine/Fatal.h"

#include <png.h>

#include <vector>

namespace Host {

namespace {

constexpr uint32_t BytesPerPixel = 4;

std::vector<uint8_t> RgbRows(const WindowImage& image)
{
    std::vector<uint8_t> rgb;
    rgb.reserve(size_t(image.Width) * image.Height * 3);
    for (uint32_t y = 0; y < image.Height; ++y) {
        const uint8_t* row = image.Pixels + size_t(y) * image.RowPitch;
        for (uint32_t x = 0; x < image.Width; ++x)
            rgb.insert(rgb.end(), row + x * BytesPerPixel, row + x * BytesPerPixel + 3);
    }
    return rgb;
}

} // namespace

bool WritePng(const WindowImage& image, const std::string& path, const std::string& what)
{
    std::vector<uint8_t> rgb = RgbRows(image);
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = image.Width;
    png.height = image.Height;
    png.format = PNG_FORMAT_RGB;
    bool written = png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr);
    if (!written)
        Sim::Warn("host failure: could not write " + what + " " + path + ": " + png.message);
    png_image_free(&png);
    return written;
}

bool WriteScreenshot(const Display::Screen& screen, const std::string& path)
{
    const Display::ScreenImage& image = screen.Image();
    if (!image.Pixels) {
        Sim::Warn("no screenshot written to " + path + ": the run never showed anything on the screen");
        return true;
    }
    return WritePng(WindowImage{image.Pixels, image.Width, image.Height, image.RowPitch}, path, "the screenshot");
}

} // namespace Host
