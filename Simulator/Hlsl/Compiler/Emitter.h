#pragma once
// Builds code in single-assignment form: every instruction writes a fresh temp, so a value, once
// made, never changes and may be shared freely. Operations on constants are folded here, with
// the interpreter's own arithmetic.
#include "Simulator/Hlsl/Compiler/Diagnostics.h"
#include "Simulator/Hlsl/Runtime/Bytecode.h"

#include <map>

namespace Hlsl {

// Bounds what one entry point may expand to before dead code is removed.
constexpr uint32_t MaxEmittedInstructions = 1u << 17;

class Emitter {
public:
    explicit Emitter(Diagnostics& diagnostics) : Report(diagnostics) {}

    Location Where; // where the code being emitted comes from, for a limit's error

    uint32_t Constant(uint32_t bits);
    uint32_t Float(float value);
    uint32_t Bool(bool value) { return Constant(value ? 1 : 0); }
    static bool IsConstant(uint32_t operand) { return SpaceOf(operand) == Space::Constant; }
    uint32_t ConstantBits(uint32_t operand) const { return Constants[IndexOf(operand)]; }

    // A lane-wise operation's result.
    uint32_t Op(Opcode op, uint32_t a, uint32_t b = 0, uint32_t c = 0);
    // The 32 bits at `offset` of constant buffer `resource`, loaded once per entry point.
    uint32_t LoadConstant(uint32_t resource, uint32_t offset);
    // The first of four consecutive temps holding the sampled r, g, b, a.
    uint32_t Sample(uint32_t texture, uint32_t sampler, uint32_t u, uint32_t v);
    void Output(uint32_t index, uint32_t value);
    // A temp no instruction writes: a stand-in while only checking types, never run.
    uint32_t Unknown() { return MakeOperand(Space::Temp, TempCount++); }

    std::vector<Instruction> Code;
    std::vector<uint32_t> Constants;
    uint32_t TempCount = 0;

private:
    uint32_t Append(Instruction in, uint32_t temps);

    Diagnostics& Report;
    std::map<uint32_t, uint32_t> ConstantIndex;
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> LoadedConstants;
};

}
