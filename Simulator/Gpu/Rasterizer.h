#pragma once
// Coverage: which pixels of the bounds have their centre inside a triangle, row by row.

#include "Simulator/Gpu/PixelStage.h"
#include "Simulator/Gpu/Triangle.h"

namespace Gpu {

// Hands the pixel stage every run of covered pixels inside bounds, top row first. Each run is
// solved exactly from the integer edge functions, so no pixel is tested one by one.
void Rasterize(const Triangle& triangle, const Rect& bounds, PixelStage& pixels);

} // namespace Gpu
