#include "Tests/Gpu/TestShaders.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace GpuTest {

using Gpu::MaxLanes;

void PassThroughVertexShader::Run(int lanes, const float* inputs, float* outputs) const
{
    std::copy(inputs, inputs + size_t(registers_) * 4 * MaxLanes, outputs);
    (void)lanes;
}

RecordingPixelShader::RecordingPixelShader(int width, int height, int inputs)
    : width_(width),
      height_(height),
      inputs_(inputs),
      counts_(size_t(width) * height, 0),
      seen_(size_t(width) * height * inputs * 4, 0.0f)
{
}

void RecordingPixelShader::Run(int lanes, const float* inputs, float* outputs) const
{
    largestBatch_ = std::max(largestBatch_, lanes);
    for (int lane = 0; lane < lanes; ++lane) {
        const int x = int(std::floor(inputs[lane]));
        const int y = int(std::floor(inputs[MaxLanes + lane]));
        if (x < 0 || y < 0 || x >= width_ || y >= height_) {
            throw std::logic_error("pixel shaded outside the target");
        }
        ++counts_[y * width_ + x];
        for (int c = 0; c < inputs_ * 4; ++c) {
            seen_[(size_t(y) * width_ + x) * inputs_ * 4 + c] = inputs[c * MaxLanes + lane];
        }
        for (int c = 0; c < 4; ++c) {
            outputs[c * MaxLanes + lane] = inputs_ > 1 ? inputs[(4 + c) * MaxLanes + lane] : 1.0f;
        }
    }
}

std::array<float, 4> RecordingPixelShader::Input(int x, int y, int reg) const
{
    std::array<float, 4> value;
    std::copy_n(seen_.begin() + ((size_t(y) * width_ + x) * inputs_ + reg) * 4, 4, value.begin());
    return value;
}

} // namespace GpuTest
