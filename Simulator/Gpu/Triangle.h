#pragma once
// A triangle on the sub-pixel grid, set up for rasterization: exact integer edge functions
// evaluated at pixel centres, with Direct3D's top-left rule.

#include "Simulator/Gpu/Projection.h"

namespace Gpu {

// Twice the signed area on the grid (y down): positive for a triangle that runs clockwise as
// seen on the render target, negative for counter-clockwise.
int64_t TwiceSignedArea(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c);

// An edge function over pixel indices: At(x, y) is its value at the centre of pixel (x, y).
// A pixel centre is on the inner side of the edge when At(x, y) >= Bias; Bias is 0 for top
// and left edges, which own the centres lying exactly on them, and 1 for the others.
struct Edge {
    int64_t StepX = 0;
    int64_t StepY = 0;
    int64_t Origin = 0;
    int64_t Bias = 0;

    int64_t At(int64_t x, int64_t y) const { return Origin + StepX * x + StepY * y; }
};

struct Triangle {
    ScreenVertex V[3];
    Edge Edges[3];     // Edges[k] is opposite V[k]: 0 along that side, Area2 at V[k]
    int64_t Area2 = 0; // positive
};

// Sets up a, b, c (of non-zero area), reordered if needed to run clockwise on the target.
Triangle MakeTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c);

} // namespace Gpu
