// The rules that a test binary's cases provoke, read from the lines the cases expect
// ("validation: RULE: ..."), so that the binary can check that every rule its layer reports is
// provoked by some case and that every line expected names a rule of the table. Each table of
// cases (or a test's expected line) is entered in a constant as the binary starts, whichever of
// its tests then run.
#pragma once

#include "Simulator/Machine/Rules.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace TestSupport {

struct ProvokedRules {
    std::set<Sim::Rule> Rules;
    std::set<std::string> UnknownNames; // named by an expected line, though no row has them
};

inline ProvokedRules& Provoked()
{
    static ProvokedRules provoked;
    return provoked;
}

// Enters the rule that an expected line names, the word after "validation: "; a line without that
// names no rule. Returns true, to be kept in a constant.
inline bool EnterProvoked(std::string_view line)
{
    constexpr std::string_view Prefix = "validation: ";
    size_t at = line.find(Prefix);
    if (at == std::string_view::npos)
        return true;
    line.remove_prefix(at + Prefix.size());
    std::string name(line.substr(0, line.find(':')));
    if (std::optional<Sim::Rule> rule = Sim::RuleNamed(name))
        Provoked().Rules.insert(*rule);
    else
        Provoked().UnknownNames.insert(name);
    return true;
}

inline bool EnterProvoked(std::initializer_list<std::string_view> lines)
{
    for (std::string_view line : lines)
        EnterProvoked(line);
    return true;
}

// Every line of a table of cases, each case's `line` field after `prefix` (for tables that leave
// out the "validation: " that every one of their lines starts with); a case without a line breaks
// no rule.
template <class Case, size_t N>
bool EnterProvoked(const Case (&cases)[N], const char* const Case::*line, std::string_view prefix = {})
{
    for (const Case& each : cases)
        if (each.*line)
            EnterProvoked(std::string(prefix) + each.*line);
    return true;
}

// Every rule that `layer` (RuleLayer bits) reports is provoked by a case entered, and every
// entered line names a rule of the table.
inline void ExpectEveryRuleProvoked(uint8_t layer)
{
    for (const Sim::RuleRow& row : Sim::Rules) {
        if (row.Layers & layer) {
            EXPECT_TRUE(Provoked().Rules.contains(row.Id))
                << row.Name << " is reported by " << Sim::RuleLayerNames(layer) << ", and no case here provokes it";
        }
    }
    for (const std::string& name : Provoked().UnknownNames)
        ADD_FAILURE() << "a case expects the rule " << name << ", which no row of Sim::Rules has";
}

} // namespace TestSupport
