#pragma once
// Which vertex-shader outputs travel past the vertex stage: only those the pixel shader reads,
// each as a float4, so clipping and interpolation touch nothing else.

#include "Simulator/Gpu/Gpu.h"

#include <vector>

namespace Gpu {

struct Interpolants {
    std::vector<uint32_t> Registers; // vertex-shader output registers carried, in order
    std::vector<int> Slots;          // per pixel-shader input: index into Registers, or FromPosition

    int Components() const { return int(Registers.size()) * 4; }
};

// Expects a checked state (CheckDrawState).
Interpolants PlanInterpolants(const DrawState& state);

} // namespace Gpu
