#pragma once
// Input assembly and the vertex shader for one batch of up to MaxLanes indices: indices and
// attributes are read with Direct3D 12's robust buffer access (anything outside the data
// reads as zero), then the shader runs once over the batch.

#include "Simulator/Gpu/Gpu.h"

#include <vector>

namespace Gpu {

class VertexStage {
public:
    explicit VertexStage(const DrawState& state);

    // Shades the vertices of indices firstIndex .. firstIndex + count - 1.
    void Run(uint64_t firstIndex, int count, int32_t baseVertex);

    // outputs[(reg * 4 + component) * MaxLanes + lane] of the last Run.
    const float* Outputs() const { return OutputValues.data(); }

private:
    uint32_t ReadIndex(uint64_t position) const;
    void Fetch(int lane, int64_t vertex);

    const DrawState& State;
    std::vector<float> InputValues;
    std::vector<float> OutputValues;
};

} // namespace Gpu
