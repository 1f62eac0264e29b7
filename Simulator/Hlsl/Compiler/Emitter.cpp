#include "Simulator/Hlsl/Compiler/Emitter.h"

#include "Simulator/Hlsl/Runtime/LaneOperations.h"

namespace Hlsl {

uint32_t Emitter::Constant(uint32_t bits)
{
    auto [it, added] = ConstantIndex.try_emplace(bits, uint32_t(Constants.size()));
    if (added) {
        if (Constants.size() >= MaxConstants)
            Report.Fatal(Where, "shader has too many constants");
        Constants.push_back(bits);
    }
    return MakeOperand(Space::Constant, it->second);
}

uint32_t Emitter::Float(float value)
{
    return Constant(Ops::U(value));
}

uint32_t Emitter::Append(Instruction in, uint32_t temps)
{
    if (Code.size() >= MaxEmittedInstructions)
        Report.Fatal(Where, "shader is too large");
    in.Dst = MakeOperand(Space::Temp, TempCount);
    TempCount += temps;
    Code.push_back(in);
    return in.Dst;
}

uint32_t Emitter::Op(Opcode op, uint32_t a, uint32_t b, uint32_t c)
{
    int sources = SourceCount(op);
    if (op == Opcode::Mov)
        return a;
    if (op == Opcode::Select && IsConstant(a))
        return ConstantBits(a) != 0 ? b : c;
    if (op == Opcode::Select && b == c)
        return b;
    const uint32_t operands[3] = {a, b, c};
    bool allConstant = true;
    for (int s = 0; s < sources; ++s)
        allConstant = allConstant && IsConstant(operands[s]);
    if (allConstant) {
        auto value = [&](int s) { return s < sources ? Ops::F(ConstantBits(operands[s])) : 0.0f; };
        return Constant(Ops::U(Ops::Fold(op, value(0), value(1), value(2))));
    }
    Instruction in;
    in.Op = op;
    in.A = a;
    in.B = sources > 1 ? b : 0;
    in.C = sources > 2 ? c : 0;
    return Append(in, 1);
}

uint32_t Emitter::LoadConstant(uint32_t resource, uint32_t offset)
{
    auto found = LoadedConstants.find({resource, offset});
    if (found != LoadedConstants.end())
        return found->second;
    Instruction in;
    in.Op = Opcode::LoadConstant;
    in.C = resource;
    in.Imm = offset;
    uint32_t value = Append(in, 1);
    LoadedConstants[{resource, offset}] = value;
    return value;
}

uint32_t Emitter::Sample(uint32_t texture, uint32_t sampler, uint32_t u, uint32_t v)
{
    Instruction in;
    in.Op = Opcode::Sample;
    in.A = u;
    in.B = v;
    in.C = texture;
    in.Imm = sampler;
    return Append(in, 4);
}

void Emitter::Output(uint32_t index, uint32_t value)
{
    if (Code.size() >= MaxEmittedInstructions)
        Report.Fatal(Where, "shader is too large");
    Instruction in;
    in.Op = Opcode::Mov;
    in.Dst = MakeOperand(Space::Output, index);
    in.A = value;
    Code.push_back(in);
}

}
