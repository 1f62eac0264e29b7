#pragma once
// Direct3D's sub-pixel grid: screen positions snap to 8 fractional bits. Positions are kept in
// int64 so that edge functions of any two points inside the guard band are exact.

#include <cstdint>

namespace Gpu::Fixed {

constexpr int SubpixelBits = 8;
constexpr int64_t One = int64_t{1} << SubpixelBits;
constexpr int64_t Half = One / 2; // a pixel centre's offset from its corner

// Screen coordinates, in pixels, that the fixed-point range holds: clipping keeps every vertex
// inside [-GuardBand, GuardBand] and only clips x and y to stay there.
constexpr double GuardBandPixels = 262144.0;

// Rounds pixels to the grid, nearest even (Direct3D's float to fixed point rule). Results are
// clamped to twice the guard band (NaN to its low end), so conversion is always defined.
int64_t Snap(float pixels);

// Nearest-even rounding of float values with |x| <= 2^22, in plain float arithmetic so that
// loops using it vectorise.
inline float RoundHalfEven(float x)
{
    constexpr float Bias = 12582912.0f; // 1.5 * 2^23: the sum has no fraction bits left
    return (x + Bias) - Bias;
}

// Floor and ceiling of n / d for d > 0, whatever the sign of n.
inline int64_t FloorDiv(int64_t n, int64_t d)
{
    const int64_t q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}
inline int64_t CeilDiv(int64_t n, int64_t d)
{
    const int64_t q = n / d;
    return (n % d != 0 && n > 0) ? q + 1 : q;
}

} // namespace Gpu::Fixed
