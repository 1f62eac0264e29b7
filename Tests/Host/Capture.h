// What an X server shows in a window, captured with xwd (Debian's x11-apps) and read from xwd's
// file format: enough of it for 24-bit TrueColor screens in 32-bit pixels.
#pragma once

#include "Simulator/Host/Canvas.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace HostTests {

using Rgb = Host::Rgb;

struct Capture {
    uint32_t Width = 0;
    uint32_t Height = 0;
    std::vector<Rgb> Pixels; // row by row

    Rgb At(uint32_t x, uint32_t y) const { return Pixels[size_t(y) * Width + x]; }
};

// The window `id` (as xdotool prints it) on `display`; nothing when xwd fails or its file is not
// of the kind read here.
std::optional<Capture> CaptureWindow(const std::string& display, const std::string& id);

// For messages.
std::string Describe(const Rgb& colour);

} // namespace HostTests
