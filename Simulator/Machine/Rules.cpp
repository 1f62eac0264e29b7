#include "Simulator/Machine/Rules.h"

namespace Sim {

std::optional<Rule> RuleNamed(std::string_view name)
{
    for (const RuleRow& row : Rules)
        if (name == row.Name)
            return row.Id;
    return std::nullopt;
}

const char* RuleKindName(RuleKind kind)
{
    return kind == RuleKind::BrokenRule ? "broken rule" : "refused call";
}

std::string RuleLayerNames(uint8_t layers)
{
    std::string names;
    for (auto [bit, name] : {std::pair{InWin32, "Win32"}, std::pair{InD3D12, "D3D12"}, std::pair{InDxgi, "Dxgi"}})
        if (layers & bit)
            names += (names.empty() ? "" : ", ") + std::string(name);
    return names;
}

} // namespace Sim
