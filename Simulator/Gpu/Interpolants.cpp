#include "Simulator/Gpu/Interpolants.h"

#include <algorithm>

namespace Gpu {

Interpolants PlanInterpolants(const DrawState& state)
{
    Interpolants plan;
    for (int source : state.PixelInputSource) {
        if (source == FromPosition) {
            plan.Slots.push_back(FromPosition);
            continue;
        }
        const auto found = std::find(plan.Registers.begin(), plan.Registers.end(), source);
        plan.Slots.push_back(int(found - plan.Registers.begin()));
        if (found == plan.Registers.end())
            plan.Registers.push_back(uint32_t(source));
    }
    return plan;
}

} // namespace Gpu
