#pragma once
// Turns the emitter's single-assignment code into the code that ships: instructions whose
// results no output depends on are dropped, unused constants go, and the temps are packed onto as
// few slots as their lifetimes allow (the code is straight-line, so a lifetime is an interval).
#include "Simulator/Hlsl/Compiler/Emitter.h"

namespace Hlsl {

struct OptimizedCode {
    std::vector<Instruction> Code;
    std::vector<uint32_t> Constants;
    uint32_t TempCount = 0;
};

// Fails, reporting at `where`, when the live values need more than MaxTemps slots.
OptimizedCode Optimize(const Emitter& emitted, Diagnostics& diagnostics, Location where);

}
