#pragma once
// The pixels a draw may write: the scissor rectangle, the render target and the viewport.

#include "Simulator/Gpu/Gpu.h"

namespace Gpu {

// Direct3D clips to the viewport, so a pixel belongs to it when its centre does, with the
// left and top sides included and the right and bottom sides not (the top-left rule applied
// to the clipped primitive's edges). Empty when Left >= Right or Top >= Bottom.
Rect RasterBounds(const DrawState& state);

} // namespace Gpu
