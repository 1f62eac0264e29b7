#include "Simulator/Machine/Script.h"

#include "Simulator/Machine/Quoting.h"
#include "Simulator/Machine/TextParsing.h"

#include <array>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

namespace Sim {

namespace {

// The bounds of the commands' arguments, and of a script's length.
constexpr int64_t MaxWindowSide = 16384;   // resize: pixels
constexpr int64_t MaxMoveDistance = 32000; // move: pixels from the screen's origin either way
constexpr int64_t MaxRefusedPresents = 1'000'000;
constexpr double MaxStallMs = 60'000.0; // stall and gpu-stall
constexpr size_t MaxEvents = 100'000;

struct VerbSyntax {
    ScriptVerb Verb;
    const char* Name;
    size_t Arguments;
    std::string Usage;
};

const std::array<VerbSyntax, ScriptVerbCount>& Verbs()
{
    static const std::array<VerbSyntax, ScriptVerbCount> verbs = {{
        {ScriptVerb::Key, "key", 2, "key Left|Right|Up|Down|Escape down|up"},
        {ScriptVerb::Close, "close", 0, "close"},
        {ScriptVerb::Resize, "resize", 2, "resize WIDTH HEIGHT (1 to " + std::to_string(MaxWindowSide) + " pixels)"},
        {ScriptVerb::Move, "move", 2, "move X Y"},
        {ScriptVerb::Activate, "activate", 0, "activate"},
        {ScriptVerb::Deactivate, "deactivate", 0, "deactivate"},
        {ScriptVerb::PostQuit, "post-quit", 1, "post-quit CODE (a 32-bit integer)"},
        {ScriptVerb::Refresh, "refresh", 1,
         "refresh HZ (" + DecimalText(MinRefreshHz) + " to " + DecimalText(MaxRefreshHz) + ")"},
        {ScriptVerb::Stall, "stall", 1, "stall MS (0 to " + DecimalText(MaxStallMs) + ")"},
        {ScriptVerb::GpuStall, "gpu-stall", 1, "gpu-stall MS (0 to " + DecimalText(MaxStallMs) + ")"},
        {ScriptVerb::RefusePresents, "refuse-presents", 1,
         "refuse-presents N (1 to " + std::to_string(MaxRefusedPresents) + ")"},
        {ScriptVerb::Minimize, "minimize", 0, "minimize"},
        {ScriptVerb::Restore, "restore", 0, "restore"},
    }};
    return verbs;
}

constexpr const char* KeyNames[] = {"Left", "Right", "Up", "Down", "Escape"};

std::optional<ScriptKey> ParseKeyName(std::string_view name)
{
    for (size_t k = 0; k < std::size(KeyNames); ++k)
        if (name == KeyNames[k])
            return static_cast<ScriptKey>(k);
    return std::nullopt;
}

std::optional<int32_t> ParseInRange(std::string_view text, int64_t low, int64_t high)
{
    std::optional<int64_t> value = ParseInteger(text);
    if (!value || *value < low || *value > high)
        return std::nullopt;
    return static_cast<int32_t>(*value);
}

std::optional<double> ParseNumberInRange(std::string_view text, double low, double high)
{
    std::optional<double> value = ParseNumber(text);
    if (!value || *value < low || *value > high)
        return std::nullopt;
    return value;
}

// Reads the arguments of one command into the event; false when any is not acceptable.
bool ParseArguments(const std::vector<std::string_view>& args, ScriptEvent& event)
{
    constexpr int64_t Int32Min = std::numeric_limits<int32_t>::min();
    constexpr int64_t Int32Max = std::numeric_limits<int32_t>::max();
    std::optional<int32_t> a, b;
    std::optional<double> v;
    switch (event.Verb) {
    case ScriptVerb::Key: {
        std::optional<ScriptKey> key = ParseKeyName(args[0]);
        if (!key || (args[1] != "down" && args[1] != "up"))
            return false;
        event.Key = *key;
        event.Down = args[1] == "down";
        return true;
    }
    case ScriptVerb::Resize:
        a = ParseInRange(args[0], 1, MaxWindowSide);
        b = ParseInRange(args[1], 1, MaxWindowSide);
        break;
    case ScriptVerb::Move:
        a = ParseInRange(args[0], -MaxMoveDistance, MaxMoveDistance);
        b = ParseInRange(args[1], -MaxMoveDistance, MaxMoveDistance);
        break;
    case ScriptVerb::PostQuit:
        a = ParseInRange(args[0], Int32Min, Int32Max);
        b = 0;
        break;
    case ScriptVerb::RefusePresents:
        a = ParseInRange(args[0], 1, MaxRefusedPresents);
        b = 0;
        break;
    case ScriptVerb::Refresh:
        v = ParseNumberInRange(args[0], MinRefreshHz, MaxRefreshHz);
        break;
    case ScriptVerb::Stall:
    case ScriptVerb::GpuStall:
        v = ParseNumberInRange(args[0], 0.0, MaxStallMs);
        break;
    case ScriptVerb::Close:
    case ScriptVerb::Activate:
    case ScriptVerb::Deactivate:
    case ScriptVerb::Minimize:
    case ScriptVerb::Restore:
        return true;
    }
    if (v) {
        event.Value = *v;
        return true;
    }
    if (!a || !b)
        return false;
    event.X = *a;
    event.Y = *b;
    return true;
}

bool ParseEvent(std::string_view text, ScriptEvent& event, std::string& error)
{
    std::vector<std::string_view> words = SplitWords(text);
    std::optional<Ticks> at = words.empty() ? std::nullopt : ParseTime(words[0]);
    if (!at) {
        error = "'" + Quoted(text) + "' does not start with a time such as 500ms, 2.5s or 750us";
        return false;
    }
    event.At = *at;
    std::string_view verb = words.size() > 1 ? words[1] : std::string_view();
    for (const VerbSyntax& syntax : Verbs()) {
        if (verb != syntax.Name)
            continue;
        event.Verb = syntax.Verb;
        std::vector<std::string_view> args(words.begin() + 2, words.end());
        if (args.size() == syntax.Arguments && ParseArguments(args, event))
            return true;
        error = "'" + Quoted(text) + "': accepted is TIME " + syntax.Usage;
        return false;
    }
    error = "'" + Quoted(text) +
            "': unknown command; accepted: key, close, resize, move, activate, "
            "deactivate, post-quit, refresh, stall, gpu-stall, refuse-presents, minimize, restore";
    return false;
}

} // namespace

const char* ScriptVerbName(ScriptVerb verb)
{
    return Verbs()[static_cast<int>(verb)].Name;
}

bool ParseScript(std::string_view text, std::vector<ScriptEvent>& events, std::string& error)
{
    events.clear();
    for (std::string_view item : Split(text, ';')) {
        if (Trim(item).empty())
            continue;
        ScriptEvent event;
        if (!ParseEvent(Trim(item), event, error))
            return false;
        if (events.size() == MaxEvents) {
            error = "more than " + std::to_string(MaxEvents) + " events";
            return false;
        }
        events.push_back(event);
    }
    return true;
}

} // namespace Sim
