// What the trace reads off each frame a swap chain presents: its item, the first two floats of the
// root constant buffer of its first draw (D3D12::Resource::FrameItem), which the refreshes file
// prints as ItemX and ItemY.
#pragma once

#include "Simulator/D3D12/Resource.h"
#include "Simulator/Machine/Trace.h"

#include <optional>

namespace Dxgi {

// Names the probe's numbers in the trace, before its first record.
void NameFrameProbe(Sim::Trace& trace);

// The probe's reading of a frame; none for a frame that drew nothing.
std::optional<Sim::ProbeReading> FrameProbe(const std::optional<D3D12::FrameItem>& item);

} // namespace Dxgi
