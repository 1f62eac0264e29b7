#include "Simulator/Gpu/Triangle.h"

#include "Simulator/Gpu/Fixed.h"

namespace Gpu {
namespace {

// The edge from `from` to `to` of a clockwise triangle, whose inside lies to the right of
// the direction of travel (y down): E(p) = dx * (p.y - from.y) - dy * (p.x - from.x).
// Going clockwise, a left edge runs upwards and a top edge runs exactly rightwards.
Edge MakeEdge(const ScreenVertex& from, const ScreenVertex& to)
{
    const int64_t dx = to.X - from.X;
    const int64_t dy = to.Y - from.Y;
    const bool topOrLeft = dy < 0 || (dy == 0 && dx > 0);
    return Edge{-dy * Fixed::One, dx * Fixed::One, dx * (Fixed::Half - from.Y) - dy * (Fixed::Half - from.X),
                topOrLeft ? 0 : 1};
}

} // namespace

int64_t TwiceSignedArea(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c)
{
    return (b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X);
}

Triangle MakeTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c)
{
    Triangle triangle;
    const int64_t area = TwiceSignedArea(a, b, c);
    triangle.V[0] = a;
    triangle.V[1] = area > 0 ? b : c;
    triangle.V[2] = area > 0 ? c : b;
    triangle.Area2 = area > 0 ? area : -area;
    for (int k = 0; k < 3; ++k)
        triangle.Edges[k] = MakeEdge(triangle.V[(k + 1) % 3], triangle.V[(k + 2) % 3]);
    return triangle;
}

} // namespace Gpu
