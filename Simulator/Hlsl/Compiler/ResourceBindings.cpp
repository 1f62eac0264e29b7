// The resources of the reflection: only those the final code reads, each at its explicit
// register or, without one, at the lowest register of space 0 that no other resource of its kind
// takes, in declaration order.
#include "Simulator/Hlsl/Compiler/ResourceBindings.h"

#include <algorithm>

namespace Hlsl {
namespace {

constexpr ResourceKind Kinds[] = {ResourceKind::ConstantBuffer, ResourceKind::Texture, ResourceKind::Sampler};

char RegisterClass(ResourceKind kind)
{
    return kind == ResourceKind::ConstantBuffer ? 'b' : kind == ResourceKind::Texture ? 't' : 's';
}

std::vector<bool> ReadResources(const std::vector<Instruction>& code, size_t count)
{
    std::vector<bool> read(count, false);
    for (const Instruction& in : code) {
        if (in.Op == Opcode::LoadConstant)
            read[in.C] = true;
        if (in.Op == Opcode::Sample)
            read[in.C] = read[in.Imm] = true;
    }
    return read;
}

} // namespace

std::vector<ResourceBinding> BindResources(const std::vector<ResourceInfo>& table, std::vector<Instruction>& code,
                                           Diagnostics& report)
{
    std::vector<bool> read = ReadResources(code, table.size());
    std::vector<ResourceBinding> bindings;
    std::vector<uint32_t> bindingOf(table.size(), 0);
    for (ResourceKind kind : Kinds) {
        size_t first = bindings.size();
        for (size_t i = 0; i < table.size(); ++i) {
            if (!read[i] || table[i].Kind != kind || !table[i].Register)
                continue;
            const RegisterBinding& r = *table[i].Register;
            auto taken = std::find_if(bindings.begin() + first, bindings.end(), [&](const ResourceBinding& b) {
                return b.Register == r.Index && b.Space == r.Space;
            });
            if (taken != bindings.end())
                report.Error(r.Where, "register " + std::string(1, RegisterClass(kind)) + std::to_string(r.Index) +
                                          ", space" + std::to_string(r.Space) + " is taken by both '" + taken->Name +
                                          "' and '" + std::string(table[i].Name) + "'");
            bindings.push_back({kind, r.Index, r.Space, std::string(table[i].Name), table[i].Bytes});
            bindingOf[i] = uint32_t(bindings.size() - 1);
        }
        for (size_t i = 0; i < table.size(); ++i) {
            if (!read[i] || table[i].Kind != kind || table[i].Register)
                continue;
            uint32_t reg = 0;
            while (std::any_of(bindings.begin() + first, bindings.end(),
                               [&](const ResourceBinding& b) { return b.Space == 0 && b.Register == reg; }))
                ++reg; // ends: each step passes one of the finitely many bindings
            bindings.push_back({kind, reg, 0, std::string(table[i].Name), table[i].Bytes});
            bindingOf[i] = uint32_t(bindings.size() - 1);
        }
    }
    for (Instruction& in : code) {
        if (in.Op == Opcode::LoadConstant)
            in.C = bindingOf[in.C];
        if (in.Op == Opcode::Sample) {
            in.C = bindingOf[in.C];
            in.Imm = bindingOf[in.Imm];
        }
    }
    return bindings;
}

}
