#include "Simulator/Gpu/Rasterizer.h"

#include "Simulator/Gpu/Fixed.h"

#include <algorithm>

namespace Gpu {
namespace {

// The first and one past the last pixel index whose centre lies in [low, high] on the grid.
struct Range {
    int64_t First, End;
};
Range CentresWithin(int64_t low, int64_t high)
{
    return Range{Fixed::CeilDiv(low - Fixed::Half, Fixed::One), Fixed::FloorDiv(high - Fixed::Half, Fixed::One) + 1};
}

// Narrows [left, end) of row y to the columns on the inner side of the edge. Returns false
// when none are.
bool Narrow(const Edge& edge, int64_t y, int64_t& left, int64_t& end)
{
    const int64_t atColumnZero = edge.Origin + edge.StepY * y;
    if (edge.StepX > 0)
        left = std::max(left, Fixed::CeilDiv(edge.Bias - atColumnZero, edge.StepX));
    else if (edge.StepX < 0)
        end = std::min(end, Fixed::FloorDiv(atColumnZero - edge.Bias, -edge.StepX) + 1);
    else if (atColumnZero < edge.Bias)
        return false;
    return left < end;
}

} // namespace

void Rasterize(const Triangle& triangle, const Rect& bounds, PixelStage& pixels)
{
    const ScreenVertex* v = triangle.V;
    const Range columns = CentresWithin(std::min({v[0].X, v[1].X, v[2].X}), std::max({v[0].X, v[1].X, v[2].X}));
    const Range rows = CentresWithin(std::min({v[0].Y, v[1].Y, v[2].Y}), std::max({v[0].Y, v[1].Y, v[2].Y}));
    const int64_t firstColumn = std::max<int64_t>(columns.First, bounds.Left);
    const int64_t endColumn = std::min<int64_t>(columns.End, bounds.Right);
    const int64_t endRow = std::min<int64_t>(rows.End, bounds.Bottom);
    for (int64_t y = std::max<int64_t>(rows.First, bounds.Top); y < endRow; ++y) {
        int64_t left = firstColumn;
        int64_t end = endColumn;
        if (Narrow(triangle.Edges[0], y, left, end) && Narrow(triangle.Edges[1], y, left, end) &&
            Narrow(triangle.Edges[2], y, left, end))
            pixels.AddSpan(y, left, end);
    }
}

} // namespace Gpu
