#pragma once
// The checks a draw passes before any work: everything the pipeline later relies on.

#include "Simulator/Gpu/Gpu.h"

namespace Gpu {

// Throws Error, naming the first inconsistency found.
void CheckDrawState(const DrawState& state);

// Bytes an attribute of this format reads; throws for a value outside the enumeration.
uint32_t AttributeSize(AttributeFormat format);

} // namespace Gpu
