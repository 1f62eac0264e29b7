#pragma once
// A convex polygon in clip space, as clipping makes of a triangle. Each vertex is Stride floats:
// the clip-space position (x, y, z, w), then the values interpolated across the primitive.

#include "Simulator/Gpu/Gpu.h"

#include <array>

namespace Gpu {

constexpr int MaxClipPlanes = 7;                      // w > 0, near, far, and two guard-band planes per axis
constexpr int MaxPolygonVertices = 3 + MaxClipPlanes; // each plane adds at most one
constexpr int MaxVertexFloats = 4 + int(MaxRegisters) * 4;

struct Polygon {
    int Count = 0;
    int Stride = 0;
    std::array<float, MaxPolygonVertices * MaxVertexFloats> Data;

    float* Vertex(int i) { return Data.data() + i * Stride; }
    const float* Vertex(int i) const { return Data.data() + i * Stride; }
};

} // namespace Gpu
