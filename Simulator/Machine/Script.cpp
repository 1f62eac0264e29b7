#include "Simulator/Machine/Script.h"

#include "Simulator/Machine/Quoting.h"
#include "Simulator/Machine/TextParsing.h"

#include <type_traits>

namespace Sim {

namespace {

constexpr size_t MaxEvents = 100'000;

// "A, B or C"
std::string Alternatives(std::span<const char* const> words)
{
    std::string text;
    for (size_t k = 0; k < words.size(); ++k)
        text += (k == 0 ? "" : k + 1 == words.size() ? " or " : ", ") + std::string(words[k]);
    return text;
}

std::optional<size_t> WordIndex(std::span<const char* const> words, std::string_view text)
{
    for (size_t k = 0; k < words.size(); ++k)
        if (text == words[k])
            return k;
    return std::nullopt;
}

// What an argument accepts ("1 to 16384", "down or up"), and reading it into its field of the
// event (false when the text is not acceptable), for each kind of field.
std::string Accepted(const ScriptArgument& argument, int32_t ScriptEvent::*)
{
    return std::to_string(static_cast<int64_t>(argument.Low)) + " to " +
           std::to_string(static_cast<int64_t>(argument.High));
}

bool Store(const ScriptArgument& argument, std::string_view text, ScriptEvent& event, int32_t ScriptEvent::*field)
{
    std::optional<int64_t> value = ParseInteger(text);
    if (!value || static_cast<double>(*value) < argument.Low || static_cast<double>(*value) > argument.High)
        return false;
    event.*field = static_cast<int32_t>(*value);
    return true;
}

std::string Accepted(const ScriptArgument& argument, double ScriptEvent::*)
{
    return DecimalText(argument.Low) + " to " + DecimalText(argument.High);
}

bool Store(const ScriptArgument& argument, std::string_view text, ScriptEvent& event, double ScriptEvent::*field)
{
    std::optional<double> value = ParseNumber(text);
    if (!value || *value < argument.Low || *value > argument.High)
        return false;
    event.*field = *value;
    return true;
}

template <class Word>
std::string Accepted(const ScriptArgument& argument, Word ScriptEvent::*)
{
    return Alternatives(argument.Words);
}

template <class Word>
bool Store(const ScriptArgument& argument, std::string_view text, ScriptEvent& event, Word ScriptEvent::*field)
{
    std::optional<size_t> word = WordIndex(argument.Words, text);
    if (!word)
        return false;
    if constexpr (std::is_same_v<Word, bool>)
        event.*field = *word == 0;
    else
        event.*field = static_cast<Word>(*word);
    return true;
}

std::string Accepted(const ScriptArgument& argument)
{
    return std::visit([&](auto field) { return Accepted(argument, field); }, argument.Field);
}

bool Store(const ScriptArgument& argument, std::string_view text, ScriptEvent& event)
{
    return std::visit([&](auto field) { return Store(argument, text, event, field); }, argument.Field);
}

std::string VerbNames()
{
    std::string names;
    for (const ScriptVerbRow& row : ScriptVerbs)
        names += (names.empty() ? "" : ", ") + std::string(row.Name);
    return names;
}

// What is wrong with the arguments, or nothing when the event takes them.
std::optional<std::string> ReadArguments(const ScriptVerbRow& row, std::span<const std::string_view> words,
                                         ScriptEvent& event)
{
    std::span<const ScriptArgument> arguments = row.Arguments();
    if (words.size() != arguments.size())
        return std::string(row.Name) + " takes " +
               (arguments.empty()
                    ? "no arguments"
                    : std::to_string(arguments.size()) + (arguments.size() == 1 ? " argument" : " arguments"));
    for (size_t k = 0; k < arguments.size(); ++k)
        if (!Store(arguments[k], words[k], event))
            return std::string(arguments[k].Name) + " cannot be '" + Quoted(words[k]) + "'";
    return std::nullopt;
}

std::optional<ScriptEvent> ParseEvent(std::string_view text, std::string& error)
{
    std::vector<std::string_view> words = SplitWords(text);
    std::optional<Ticks> at = words.empty() ? std::nullopt : ParseTime(words[0]);
    // Named, not a temporary: GCC 12 misreads a literal added to a temporary string as an overlap.
    std::string quoted = Quoted(text);
    if (!at) {
        error = "'" + quoted + "' does not start with a time such as 500ms, 2.5s or 750us";
        return std::nullopt;
    }
    std::optional<ScriptVerb> verb = words.size() > 1 ? ScriptVerb::Named(words[1]) : std::nullopt;
    if (!verb) {
        error = "'" + quoted + "': " + (words.size() > 1 ? "unknown command" : "no command after the time") +
                "; accepted: " + VerbNames();
        return std::nullopt;
    }
    ScriptEvent event{.At = *at, .Verb = *verb};
    const ScriptVerbRow& row = verb->Row();
    if (std::optional<std::string> wrong = ReadArguments(row, std::span(words).subspan(2), event)) {
        std::string accepted = ScriptArgumentsAccepted(row);
        error = "'" + quoted + "': " + *wrong + "; accepted is TIME " + ScriptUsage(row) +
                (accepted.empty() ? "" : "; " + accepted);
        return std::nullopt;
    }
    return event;
}

} // namespace

bool ParseScript(std::string_view text, std::vector<ScriptEvent>& events, std::string& error)
{
    events.clear();
    for (std::string_view item : Split(text, ';')) {
        if (Trim(item).empty())
            continue;
        std::optional<ScriptEvent> event = ParseEvent(Trim(item), error);
        if (!event)
            return false;
        if (events.size() == MaxEvents) {
            error = "more than " + std::to_string(MaxEvents) + " events";
            return false;
        }
        events.push_back(*event);
    }
    return true;
}

std::string ScriptUsage(const ScriptVerbRow& row)
{
    std::string usage = row.Name;
    for (const ScriptArgument& argument : row.Arguments())
        usage += std::string(" ") + argument.Name;
    return usage;
}

std::string ScriptArgumentsAccepted(const ScriptVerbRow& row)
{
    std::string text;
    for (const ScriptArgument& argument : row.Arguments())
        text += (text.empty() ? "" : "; ") + std::string(argument.Name) + " (" + argument.Meaning +
                "): " + Accepted(argument);
    return text;
}

std::string DescribeScript()
{
    std::string text;
    for (const ScriptVerbRow& row : ScriptVerbs) {
        std::string accepted = ScriptArgumentsAccepted(row);
        text += "  " + ScriptUsage(row) + ": " + row.Meaning + (accepted.empty() ? "" : "; " + accepted) + "\n";
    }
    return text;
}

} // namespace Sim
