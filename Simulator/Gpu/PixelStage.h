#pragma once
// Pixels in batches of MaxLanes: perspective-correct interpolation at pixel centres, the pixel
// shader, and the colour output converted to UNORM8 and written to the target.

#include "Simulator/Gpu/Gpu.h"
#include "Simulator/Gpu/Interpolants.h"
#include "Simulator/Gpu/Triangle.h"

#include <vector>

namespace Gpu {

class PixelStage {
public:
    PixelStage(const DrawState& state, const Interpolants& interpolants);

    // Takes the interpolation constants of the triangle whose spans follow.
    void Begin(const Triangle& triangle);
    // Queues pixels left .. end - 1 of row y, shading every full batch.
    void AddSpan(int64_t y, int64_t left, int64_t end);
    // Shades what is still queued; call before the next Begin.
    void Finish();

    uint64_t PixelsShaded() const { return Shaded; }

private:
    // Pixels of one row queued in consecutive lanes, written back as one block.
    struct Run {
        int FirstLane;
        int Lanes;
        int32_t X, Y;
    };

    void Shade();
    void Interpolate();
    void WritePosition(float* __restrict registerBase, const float* w) const;
    void WriteColors() const;

    const DrawState& State;
    const Interpolants& Interpolated;
    float LowestDepth;
    float HighestDepth;

    // The current triangle: screen-space barycentrics of V[1] and V[2] come from its edges;
    // values are base + weight1 * delta1 + weight2 * delta2 with perspective-correct weights.
    Edge Edge1, Edge2;
    double InverseArea = 0;
    float Step1 = 0, Step2 = 0; // barycentric change from one pixel to the next in a row
    float InverseW[3] = {};
    float Depth[3] = {}; // z at V[0], then its differences to V[1] and V[2]
    std::vector<float> Base, Delta1, Delta2;

    // The queued pixels. Loops over lanes run the full MaxLanes, so that they vectorise; lanes
    // past QueuedLanes hold stale but defined values that nothing reads back.
    int QueuedLanes = 0;
    int RunCount = 0;
    Run Runs[MaxLanes] = {};
    int32_t PixelX[MaxLanes] = {};
    int32_t PixelY[MaxLanes] = {};
    float B1[MaxLanes] = {};
    float B2[MaxLanes] = {};
    std::vector<float> Inputs;
    std::vector<float> Outputs;
    uint64_t Shaded = 0;
};

} // namespace Gpu
