#include "Simulator/Gpu/Unorm.h"
#include "Simulator/Gpu/Gpu.h"

namespace Gpu {

uint8_t FloatToUnorm8(float value)
{
    return ToUnorm8(value);
}

float Unorm8ToFloat(uint8_t value)
{
    return Unorm8Floats[value];
}

} // namespace Gpu
