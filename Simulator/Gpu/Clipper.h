#pragma once
// Clipping in homogeneous space. The planes are w >= MinimumW, 0 <= z <= w when depth clip is
// on, and for x and y only the guard band: the clip-space lines that map to screen positions
// +-Fixed::GuardBandPixels. Inside the guard band the rasterizer's bounds do the rest.

#include "Simulator/Gpu/Gpu.h"
#include "Simulator/Gpu/Polygon.h"

namespace Gpu {

// The smallest w kept, so that the perspective divide never meets w <= 0.
constexpr float MinimumW = 1.0e-6f;

class Clipper {
public:
    // The viewport must have a positive width and height.
    Clipper(const Viewport& view, bool depthClip);

    // Bit i set: the position lies outside plane i (NaN lies outside every plane).
    uint32_t Outcode(const float* position) const;

    // Clips polygon against the planes whose bits are set, using scratch as working space.
    // The result, possibly of fewer than three vertices, is left in polygon.
    void Clip(uint32_t planes, Polygon& polygon, Polygon& scratch) const;

private:
    struct Plane {
        double X, Y, Z, W, Constant;
    };

    static double Distance(const Plane& plane, const float* position);
    static void ClipAgainst(const Plane& plane, const Polygon& in, Polygon& out);

    Plane Planes[MaxClipPlanes];
    int PlaneCount = 0;
};

} // namespace Gpu
