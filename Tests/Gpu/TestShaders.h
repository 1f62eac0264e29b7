#pragma once
// Shaders for tests: a vertex shader that passes its inputs through, and a pixel shader that
// records what each pixel received.

#include "Simulator/Gpu/Gpu.h"

#include <array>
#include <vector>

namespace GpuTest {

// Output register r is input register r, for `registers` registers.
class PassThroughVertexShader : public Gpu::Shader {
public:
    explicit PassThroughVertexShader(int registers) : registers_(registers) {}
    void Run(int lanes, const float* inputs, float* outputs) const override;

private:
    int registers_;
};

// Expects SV_Position in input register 0. Counts the invocations of every pixel of a
// width x height target and keeps the inputs of the last one; outputs input register 1 as
// the colour (register 0).
class RecordingPixelShader : public Gpu::Shader {
public:
    RecordingPixelShader(int width, int height, int inputs);
    void Run(int lanes, const float* inputs, float* outputs) const override;

    int Count(int x, int y) const { return counts_[y * width_ + x]; }
    std::array<float, 4> Input(int x, int y, int reg) const;
    int Width() const { return width_; }
    int Height() const { return height_; }
    int LargestBatch() const { return largestBatch_; }

private:
    int width_;
    int height_;
    int inputs_;
    mutable std::vector<int> counts_;
    mutable std::vector<float> seen_;
    mutable int largestBatch_ = 0;
};

} // namespace GpuTest
