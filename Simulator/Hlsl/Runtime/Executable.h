#pragma once
// A decoded, checked image with what running it needs prepared once: constants splatted over
// the lanes so that every operand is a lane array.
#include "Simulator/Hlsl/Runtime/Bytecode.h"
#include "Simulator/Hlsl/Runtime/Program.h"

namespace Hlsl {

struct Executable {
    Image Code;
    std::vector<float> SplatConstants; // Constants[i] repeated MaxLanes times, at i * MaxLanes
};

// Runs the code over `lanes` lanes; `temps` holds Code.TempCount * MaxLanes floats.
void Execute(const Executable& program, const Resources& resources, int lanes, const float* inputs, float* outputs,
             float* temps);

}
