#include "Simulator/Gpu/Fixed.h"

#include <cmath>

namespace Gpu::Fixed {

int64_t Snap(float pixels)
{
    constexpr double Limit = 2.0 * GuardBandPixels * One;
    double scaled = std::nearbyint(double(pixels) * One); // exact product, then nearest even
    scaled = scaled > -Limit ? scaled : -Limit;           // NaN lands here too: never undefined
    scaled = scaled < Limit ? scaled : Limit;
    return int64_t(scaled);
}

} // namespace Gpu::Fixed
