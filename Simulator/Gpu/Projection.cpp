#include "Simulator/Gpu/Projection.h"

#include "Simulator/Gpu/Fixed.h"

#include <cmath>

namespace Gpu {

bool Project(const Polygon& polygon, const Viewport& view, ScreenVertex* out)
{
    constexpr float Limit = float(2.0 * Fixed::GuardBandPixels);
    for (int i = 0; i < polygon.Count; ++i) {
        const float* position = polygon.Vertex(i);
        const float w = position[3];
        if (!(w > 0.0f))
            return false;
        const float ndcX = position[0] / w;
        const float ndcY = position[1] / w;
        const float ndcZ = position[2] / w;
        const float x = (ndcX + 1.0f) / 2.0f * view.Width + view.TopLeftX;
        const float y = (1.0f - ndcY) / 2.0f * view.Height + view.TopLeftY;
        if (!(std::fabs(x) <= Limit && std::fabs(y) <= Limit))
            return false;
        out[i] = ScreenVertex{Fixed::Snap(x), Fixed::Snap(y), view.MinDepth + ndcZ * (view.MaxDepth - view.MinDepth),
                              1.0f / w, position + 4};
    }
    return true;
}

} // namespace Gpu
