#include "Simulator/Gpu/Bounds.h"

#include "Simulator/Gpu/Fixed.h"

#include <algorithm>

namespace Gpu {
namespace {

// The first pixel index whose centre is at or beyond the (snapped) viewport side.
int64_t FirstCentreFrom(float side)
{
    return Fixed::CeilDiv(Fixed::Snap(side) - Fixed::Half, Fixed::One);
}

} // namespace

Rect RasterBounds(const DrawState& state)
{
    const Viewport& view = state.View;
    const Rect& scissor = state.Scissor;
    return Rect{
        int32_t(std::max<int64_t>({scissor.Left, 0, FirstCentreFrom(view.TopLeftX)})),
        int32_t(std::max<int64_t>({scissor.Top, 0, FirstCentreFrom(view.TopLeftY)})),
        int32_t(std::min<int64_t>({scissor.Right, state.Target.Width, FirstCentreFrom(view.TopLeftX + view.Width)})),
        int32_t(std::min<int64_t>({scissor.Bottom, state.Target.Height, FirstCentreFrom(view.TopLeftY + view.Height)})),
    };
}

} // namespace Gpu
