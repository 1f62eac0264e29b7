// Runs straight-line code instruction by instruction, each instruction one loop over all lanes
// that the compiler can vectorise (never a dispatch per lane). Built with -ffp-contract=off:
// one rounding per operation, the same on every compiler.
#include "Simulator/Hlsl/Runtime/Executable.h"
#include "Simulator/Hlsl/Runtime/LaneOperations.h"

#include <cstring>

namespace Hlsl {
namespace {

class Machine {
public:
    Machine(const Executable& program, const Resources& resources, int lanes, const float* inputs, float* outputs,
            float* temps)
        : Program(program), Bound(resources), Lanes(lanes), Bases{temps, program.SplatConstants.data(), inputs, outputs}
    {
    }

    void Run() const
    {
        for (const Instruction& in : Program.Code.Code)
            Step(in);
    }

private:
    const float* Read(uint32_t operand) const
    {
        return Bases[uint32_t(SpaceOf(operand))] + size_t(IndexOf(operand)) * MaxLanes;
    }
    // Only temps and outputs are ever written; Decode checked that.
    float* Write(uint32_t operand) const { return const_cast<float*>(Read(operand)); }

    template <auto Fn>
    void Lanes1(const Instruction& in) const
    {
        float* d = Write(in.Dst);
        const float* a = Read(in.A);
        for (int i = 0; i < Lanes; ++i)
            d[i] = Fn(a[i]);
    }

    template <auto Fn>
    void Lanes2(const Instruction& in) const
    {
        float* d = Write(in.Dst);
        const float* a = Read(in.A);
        const float* b = Read(in.B);
        for (int i = 0; i < Lanes; ++i)
            d[i] = Fn(a[i], b[i]);
    }

    template <auto Fn>
    void Lanes3(const Instruction& in) const
    {
        float* d = Write(in.Dst);
        const float* a = Read(in.A);
        const float* b = Read(in.B);
        const float* c = Read(in.C);
        for (int i = 0; i < Lanes; ++i)
            d[i] = Fn(a[i], b[i], c[i]);
    }

    void Step(const Instruction& in) const
    {
        switch (in.Op) {
#define HLSL_RUN_CASE(name, sources)   \
    case Opcode::name:                 \
        Lanes##sources<Ops::name>(in); \
        break;
            HLSL_LANE_OPCODES(HLSL_RUN_CASE)
#undef HLSL_RUN_CASE
        case Opcode::LoadConstant:
            LoadConstant(in);
            break;
        case Opcode::Sample:
            SampleTexture(in);
            break;
        case Opcode::Count:
            break; // never decoded
        }
    }

    void LoadConstant(const Instruction& in) const
    {
        const ResourceBinding& b = Program.Code.Info.Bindings[in.C];
        std::span<const uint8_t> bytes = Bound.ConstantBuffer(b.Register, b.Space);
        uint32_t value = 0;
        if (in.Imm + size_t(4) <= bytes.size())
            std::memcpy(&value, bytes.data() + in.Imm, 4);
        float* d = Write(in.Dst);
        for (int i = 0; i < Lanes; ++i)
            d[i] = Ops::F(value);
    }

    void SampleTexture(const Instruction& in) const
    {
        const ResourceBinding& texture = Program.Code.Info.Bindings[in.C];
        const ResourceBinding& sampler = Program.Code.Info.Bindings[in.Imm];
        Bound.Sample(texture.Register, texture.Space, sampler.Register, sampler.Space, Lanes, Read(in.A), Read(in.B),
                     Write(in.Dst));
    }

    const Executable& Program;
    const Resources& Bound;
    const int Lanes;
    const float* const Bases[4];
};

} // namespace

void Execute(const Executable& program, const Resources& resources, int lanes, const float* inputs, float* outputs,
             float* temps)
{
    Machine(program, resources, lanes, inputs, outputs, temps).Run();
}

}
