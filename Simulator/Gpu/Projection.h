#pragma once
// From clip space to the render target: the perspective divide, the viewport transform and
// snapping to the sub-pixel grid.

#include "Simulator/Gpu/Gpu.h"
#include "Simulator/Gpu/Polygon.h"

namespace Gpu {

struct ScreenVertex {
    int64_t X = 0, Y = 0;          // on the sub-pixel grid, y down
    float Z = 0;                   // viewport depth
    float InverseW = 0;            // 1 / clip-space w
    const float* Values = nullptr; // the interpolated values, inside the polygon
};

// Projects every vertex of the polygon into out. False when a vertex is not in front of the
// eye or lands beyond twice the guard band, which only the rounding of clipping extreme
// positions can cause: the polygon is then dropped.
bool Project(const Polygon& polygon, const Viewport& view, ScreenVertex* out);

} // namespace Gpu
