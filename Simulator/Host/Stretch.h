// The screen's image made into the host window's pixels: converted from R8G8B8A8 to the host's
// 32-bit pixel format and, when the sizes differ, stretched to the window's inside by taking for
// each window pixel the screen pixel under its centre (DXGI_SCALING_STRETCH, point-sampled).
#pragma once

#include "Simulator/Host/HostWindow.h"

#include <cstdint>

namespace Host {

// Where the red, green and blue bytes go in a host pixel, as a 32-bit value in memory.
struct PixelFormat {
    uint8_t RedShift = 16;
    uint8_t GreenShift = 8;
    uint8_t BlueShift = 0;
};

struct HostPixels {
    uint32_t* Pixels = nullptr;
    uint32_t Width = 0;
    uint32_t Height = 0;
    uint32_t PixelsPerRow = 0; // at least Width
};

// Fills the whole of `target`; black when the screen has shown nothing yet.
void Stretch(const WindowImage& source, const HostPixels& target, const PixelFormat& format);

} // namespace Host
