#include "Simulator/Gpu/Clipper.h"

#include "Simulator/Gpu/Fixed.h"

#include <algorithm>
#include <string>
#include <utility>

namespace Gpu {
namespace {

// Appends a vertex, failing loudly if the bound every convex clip respects is ever passed.
float* Append(Polygon& polygon)
{
    if (polygon.Count >= MaxPolygonVertices)
        throw Error("clipping made more than " + std::to_string(MaxPolygonVertices) + " vertices");
    return polygon.Vertex(polygon.Count++);
}

} // namespace

// The screen coordinate s = offset + (ndc + 1) / 2 * extent stays inside the guard band for
// ndc between the two limits; with ndc = x / w and w > 0, that is x - low * w >= 0 and
// high * w - x >= 0 in clip space.
Clipper::Clipper(const Viewport& view, bool depthClip)
{
    const auto limits = [](double offset, double extent) {
        constexpr double band = Fixed::GuardBandPixels;
        return std::pair{(-band - offset) * 2.0 / extent - 1.0, (band - offset) * 2.0 / extent - 1.0};
    };
    const auto [xLow, xHigh] = limits(view.TopLeftX, view.Width);
    // y runs downwards on the screen: s = offset + (1 - ndc) / 2 * extent.
    const auto [yScreenLow, yScreenHigh] = limits(view.TopLeftY, view.Height);
    const double yLow = -yScreenHigh;
    const double yHigh = -yScreenLow;
    Planes[PlaneCount++] = {0, 0, 0, 1, -double(MinimumW)};
    Planes[PlaneCount++] = {1, 0, 0, -xLow, 0};
    Planes[PlaneCount++] = {-1, 0, 0, xHigh, 0};
    Planes[PlaneCount++] = {0, 1, 0, -yLow, 0};
    Planes[PlaneCount++] = {0, -1, 0, yHigh, 0};
    if (depthClip) {
        Planes[PlaneCount++] = {0, 0, 1, 0, 0};
        Planes[PlaneCount++] = {0, 0, -1, 1, 0};
    }
}

double Clipper::Distance(const Plane& plane, const float* position)
{
    return plane.X * position[0] + plane.Y * position[1] + plane.Z * position[2] + plane.W * position[3] +
           plane.Constant;
}

uint32_t Clipper::Outcode(const float* position) const
{
    uint32_t code = 0;
    for (int i = 0; i < PlaneCount; ++i)
        code |= (Distance(Planes[i], position) >= 0.0 ? 0u : 1u) << i;
    return code;
}

void Clipper::Clip(uint32_t planes, Polygon& polygon, Polygon& scratch) const
{
    Polygon* current = &polygon;
    Polygon* next = &scratch;
    for (int i = 0; i < PlaneCount && current->Count >= 3; ++i) {
        if ((planes >> i) & 1u) {
            ClipAgainst(Planes[i], *current, *next);
            std::swap(current, next);
        }
    }
    if (current != &polygon) {
        polygon.Count = current->Count;
        std::copy_n(current->Data.begin(), current->Count * current->Stride, polygon.Data.begin());
    }
}

// Sutherland-Hodgman against one plane. A crossing edge is always cut from its inside end, so
// the two triangles sharing an edge compute the same new vertex.
void Clipper::ClipAgainst(const Plane& plane, const Polygon& in, Polygon& out)
{
    out.Count = 0;
    out.Stride = in.Stride;
    for (int i = 0; i < in.Count; ++i) {
        const float* a = in.Vertex(i);
        const float* b = in.Vertex((i + 1) % in.Count);
        const double da = Distance(plane, a);
        const double db = Distance(plane, b);
        if (da >= 0.0)
            std::copy(a, a + in.Stride, Append(out));
        if ((da >= 0.0) == (db >= 0.0))
            continue;
        const float* inside = da >= 0.0 ? a : b;
        const float* outside = da >= 0.0 ? b : a;
        const double dInside = da >= 0.0 ? da : db;
        const double t = dInside / (dInside - (da >= 0.0 ? db : da));
        float* cut = Append(out);
        for (int k = 0; k < in.Stride; ++k)
            cut[k] = float(inside[k] + t * (double(outside[k]) - inside[k]));
    }
}

} // namespace Gpu
