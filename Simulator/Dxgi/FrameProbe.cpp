#include "Simulator/Dxgi/FrameProbe.h"

namespace Dxgi {

void NameFrameProbe(Sim::Trace& trace)
{
    trace.NameProbe({"ItemX", "ItemY"});
}

std::optional<Sim::ProbeReading> FrameProbe(const std::optional<D3D12::FrameItem>& item)
{
    if (!item)
        return std::nullopt;
    Sim::ProbeReading reading;
    reading.Values[0] = item->X;
    reading.Values[1] = item->Y;
    return reading;
}

} // namespace Dxgi
