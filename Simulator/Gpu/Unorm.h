#pragma once
// The UNORM8 conversions, inline for the per-pixel loops.

#include <array>
#include <cstdint>

namespace Gpu {

// Direct3D's float to UNORM rule: NaN becomes 0, the value is clamped to [0, 1], scaled by
// 2^8 - 1, and rounded by adding one half and dropping the fraction, all in float arithmetic.
// As an int32 in [0, 255], the form vectorised loops convert to.
inline int32_t ToUnorm8Int(float value)
{
    float clamped = value > 0.0f ? value : 0.0f; // NaN fails the comparison and becomes 0
    clamped = clamped < 1.0f ? clamped : 1.0f;
    return int32_t(clamped * 255.0f + 0.5f);
}
inline uint8_t ToUnorm8(float value)
{
    return uint8_t(ToUnorm8Int(value));
}

// UNORM8 to float: b / 255, rounded as the float division rounds it.
inline constexpr std::array<float, 256> Unorm8Floats = [] {
    std::array<float, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[b] = float(b) / 255.0f;
    return table;
}();

} // namespace Gpu
