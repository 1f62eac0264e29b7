#include "Simulator/Hlsl/Compiler/Optimizer.h"

#include "Simulator/Hlsl/Runtime/LaneOperations.h"

#include <map>

namespace Hlsl {
namespace {

uint32_t Width(const Instruction& in)
{
    return in.Op == Opcode::Sample ? 4 : 1;
}

template <class Fn>
void ForEachSource(Instruction& in, Fn fn)
{
    uint32_t* operands[3] = {&in.A, &in.B, &in.C};
    for (int s = 0; s < SourceCount(in.Op); ++s)
        fn(*operands[s]);
}

bool IsTemp(uint32_t operand)
{
    return SpaceOf(operand) == Space::Temp;
}

std::vector<Instruction> RemoveDeadCode(const Emitter& emitted)
{
    std::vector<bool> live(emitted.TempCount, false);
    std::vector<Instruction> kept;
    for (size_t i = emitted.Code.size(); i-- > 0;) {
        Instruction in = emitted.Code[i];
        bool needed = !IsTemp(in.Dst);
        for (uint32_t k = 0; k < Width(in) && !needed; ++k)
            needed = live[IndexOf(in.Dst) + k];
        if (!needed)
            continue;
        ForEachSource(in, [&](uint32_t operand) {
            if (IsTemp(operand))
                live[IndexOf(operand)] = true;
        });
        kept.push_back(in);
    }
    return {kept.rbegin(), kept.rend()};
}

// An output copied from a temp that nothing else reads is written by the temp's own instruction,
// when that instruction writes nothing else: a sample's four channels stay where the sample puts
// them, and each is copied.
void ForwardOutputs(std::vector<Instruction>& code, uint32_t virtualTemps)
{
    constexpr size_t NotDefined = ~size_t(0);
    std::vector<uint32_t> uses(virtualTemps, 0);
    std::vector<size_t> definedAt(virtualTemps, NotDefined); // for every temp an instruction writes
    for (size_t i = 0; i < code.size(); ++i) {
        ForEachSource(code[i], [&](uint32_t operand) {
            if (IsTemp(operand))
                ++uses[IndexOf(operand)];
        });
        for (uint32_t k = 0; IsTemp(code[i].Dst) && k < Width(code[i]); ++k)
            definedAt[IndexOf(code[i].Dst) + k] = i;
    }
    std::vector<bool> forwarded(code.size(), false);
    for (size_t i = 0; i < code.size(); ++i) {
        const Instruction& in = code[i];
        if (in.Op != Opcode::Mov || SpaceOf(in.Dst) != Space::Output || !IsTemp(in.A))
            continue;
        size_t at = definedAt[IndexOf(in.A)];
        if (at == NotDefined)
            continue; // left for the verifier to report
        Instruction& definition = code[at];
        if (uses[IndexOf(in.A)] == 1 && Width(definition) == 1) {
            definition.Dst = in.Dst;
            forwarded[i] = true;
        }
    }
    std::vector<Instruction> kept;
    for (size_t i = 0; i < code.size(); ++i) {
        if (!forwarded[i])
            kept.push_back(code[i]);
    }
    code = std::move(kept);
}

void CompactConstants(std::vector<Instruction>& code, const std::vector<uint32_t>& all, std::vector<uint32_t>& used)
{
    std::map<uint32_t, uint32_t> renumbered;
    for (Instruction& in : code) {
        ForEachSource(in, [&](uint32_t& operand) {
            if (SpaceOf(operand) != Space::Constant)
                return;
            auto [it, added] = renumbered.try_emplace(IndexOf(operand), uint32_t(used.size()));
            if (added)
                used.push_back(all[IndexOf(operand)]);
            operand = MakeOperand(Space::Constant, it->second);
        });
    }
}

class Allocator {
public:
    Allocator(std::vector<Instruction>& code, uint32_t virtualTemps)
        : Code(code), LastUse(virtualTemps, NoUse), Slot(virtualTemps, Unallocated)
    {
        for (size_t i = 0; i < Code.size(); ++i) {
            ForEachSource(Code[i], [&](uint32_t operand) {
                if (IsTemp(operand))
                    LastUse[IndexOf(operand)] = i;
            });
        }
    }

    uint32_t Run()
    {
        for (size_t i = 0; i < Code.size(); ++i) {
            Instruction& in = Code[i];
            ForEachSource(in, [&](uint32_t& operand) {
                if (IsTemp(operand))
                    operand = MakeOperand(Space::Temp, Slot[IndexOf(operand)]);
            });
            ForEachSource(in, [&](uint32_t operand) { ReleaseIfLast(operand, i); });
            if (IsTemp(in.Dst))
                AllocateDestination(in);
        }
        return SlotCount;
    }

private:
    static constexpr size_t NoUse = ~size_t(0);
    // The slot of a temp no instruction writes: beyond every real slot, so that a read of it is
    // the verifier's error instead of a read of whatever another value left in slot 0.
    static constexpr uint32_t Unallocated = IndexMask;

    void ReleaseIfLast(uint32_t physical, size_t at)
    {
        // Sources are already renamed; find whether this slot's value dies here.
        if (!IsTemp(physical))
            return;
        uint32_t slot = IndexOf(physical);
        auto owner = Holder.find(slot);
        if (owner != Holder.end() && LastUse[owner->second] == at) {
            Free.push_back(slot);
            Holder.erase(owner);
        }
    }

    void AllocateDestination(Instruction& in)
    {
        uint32_t virtualIndex = IndexOf(in.Dst);
        uint32_t first = 0;
        if (Width(in) == 1 && !Free.empty()) {
            first = Free.back();
            Free.pop_back();
        } else {
            first = SlotCount;
            SlotCount += Width(in);
        }
        for (uint32_t k = 0; k < Width(in); ++k) {
            Slot[virtualIndex + k] = first + k;
            if (LastUse[virtualIndex + k] == NoUse)
                Free.push_back(first + k); // a sampled channel nobody reads
            else
                Holder[first + k] = virtualIndex + k;
        }
        in.Dst = MakeOperand(Space::Temp, first);
    }

    std::vector<Instruction>& Code;
    std::vector<size_t> LastUse;
    std::vector<uint32_t> Slot;
    std::map<uint32_t, uint32_t> Holder; // slot -> the virtual temp living in it
    std::vector<uint32_t> Free;
    uint32_t SlotCount = 0;
};

} // namespace

OptimizedCode Optimize(const Emitter& emitted, Diagnostics& diagnostics, Location where)
{
    OptimizedCode result;
    result.Code = RemoveDeadCode(emitted);
    ForwardOutputs(result.Code, emitted.TempCount);
    CompactConstants(result.Code, emitted.Constants, result.Constants);
    result.TempCount = Allocator(result.Code, emitted.TempCount).Run();
    if (result.TempCount > MaxTemps)
        diagnostics.Fatal(where, "shader needs too many temporaries");
    if (result.Code.size() > MaxInstructions)
        diagnostics.Fatal(where, "shader is too large");
    return result;
}

}
