// The machine's script: what happens to the program from outside, and when. Written as events
// separated by ';', each "TIME COMMAND ARGS", times counted from the machine's start.
//
// Every command is one row of ScriptVerbs below: its name, its arguments (what each means, what it
// accepts, where it goes in the event), the layer that carries it out and what happens. The parser,
// its refusals, --help and the README's list of commands all come from that row; code names a verb
// by its script name (ScriptVerb("gpu-ms")), which does not compile for a name without a row.
#pragma once

#include "Simulator/Machine/Time.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Sim {

// The display's refresh rates the machine takes, in hertz, from the settings and from the script.
constexpr double MinRefreshHz = 1.0;
constexpr double MaxRefreshHz = 1000.0;
// The GPU time of one executed command list, in milliseconds, from the settings and the script.
constexpr double MaxGpuMs = 1000.0;

// The bounds of the other commands' arguments.
constexpr int32_t MaxWindowSide = 16384;   // resize: pixels
constexpr int32_t MaxMoveDistance = 32000; // move: pixels from the screen's origin either way
constexpr int32_t MaxRefusedPresents = 1'000'000;
constexpr double MaxStallMs = 60'000.0; // stall and gpu-stall

enum class ScriptKey : uint8_t { Left, Right, Up, Down, Escape };
// The keys as the script names them, in ScriptKey's order.
inline constexpr const char* ScriptKeyNames[] = {"Left", "Right", "Up", "Down", "Escape"};
static_assert(std::size(ScriptKeyNames) == static_cast<size_t>(ScriptKey::Escape) + 1);

struct ScriptVerbRow;

// One of the script's commands: a row of ScriptVerbs.
class ScriptVerb {
public:
    // The verb of that script name; a name that no row has does not compile.
    consteval ScriptVerb(const char* name);
    // The verb of a name read at run time, if a row has it.
    static std::optional<ScriptVerb> Named(std::string_view name);

    const ScriptVerbRow& Row() const;
    const char* Name() const;
    size_t Index() const { return Position; } // its row's place in ScriptVerbs
    bool operator==(const ScriptVerb&) const = default;

private:
    constexpr explicit ScriptVerb(size_t position) : Position(static_cast<uint8_t>(position)) {}
    uint8_t Position;
};

// An event of the script, or input from outside that the machine treats as one. Only the fields
// of its verb's arguments mean anything.
struct ScriptEvent {
    Ticks At = 0; // since the machine's start
    ScriptVerb Verb;
    ScriptKey Key = ScriptKey::Left; // key: which
    bool Down = false;               // key: down (true) or up
    int32_t Width = 0;               // resize: the client area's new size, pixels
    int32_t Height = 0;
    int32_t X = 0; // move: the window's new position, pixels
    int32_t Y = 0;
    int32_t QuitCode = 0;      // post-quit: the WM_QUIT's wParam
    int32_t Presents = 0;      // refuse-presents: how many
    double Hz = 0.0;           // refresh: the display's new rate
    double Milliseconds = 0.0; // stall, gpu-stall: the time added; gpu-ms: each list's GPU time
};

// Where an argument goes in the event, and so what it accepts: an integer or a number in a range,
// a key's name, or one of two words of which the first sets the flag and the second clears it.
using ScriptField =
    std::variant<int32_t ScriptEvent::*, double ScriptEvent::*, ScriptKey ScriptEvent::*, bool ScriptEvent::*>;

struct ScriptArgument {
    const char* Name = nullptr;    // as the usage writes it: "WIDTH"; none for a verb's unused place
    const char* Meaning = nullptr; // what it is: "the client area's width, pixels"
    ScriptField Field{};
    double Low = 0.0; // an integer's or a number's inclusive range
    double High = 0.0;
    std::span<const char* const> Words{}; // a key's names, or a flag's two words
};

constexpr ScriptArgument IntegerArgument(const char* name, const char* meaning, int32_t ScriptEvent::*field,
                                         int32_t low, int32_t high)
{
    return {name, meaning, field, static_cast<double>(low), static_cast<double>(high)};
}

constexpr ScriptArgument NumberArgument(const char* name, const char* meaning, double ScriptEvent::*field, double low,
                                        double high)
{
    return {name, meaning, field, low, high};
}

constexpr ScriptArgument WordArgument(const char* name, const char* meaning, ScriptField field,
                                      std::span<const char* const> words)
{
    return {name, meaning, field, 0.0, 0.0, words};
}

inline constexpr const char* KeyActionWords[] = {"down", "up"};

struct ScriptVerbRow {
    const char* Name;
    std::array<ScriptArgument, 2> Places; // its arguments in the order written; the unused places have no name
    const char* Owner;                    // the layer whose handler carries it out: a folder of Simulator/
    const char* Meaning;                  // what happens

    constexpr std::span<const ScriptArgument> Arguments() const
    {
        size_t used = 0;
        while (used < Places.size() && Places[used].Name)
            ++used;
        return {Places.data(), used};
    }
};

inline constexpr ScriptVerbRow ScriptVerbs[] = {
    {"key",
     {{WordArgument("NAME", "the key", &ScriptEvent::Key, ScriptKeyNames),
       WordArgument("ACTION", "what it does", &ScriptEvent::Down, KeyActionWords)}},
     "Win32",
     "the key goes down or up"},
    {"close", {}, "Win32", "the user clicks the window's close box"},
    {"resize",
     {{IntegerArgument("WIDTH", "the client area's width, pixels", &ScriptEvent::Width, 1, MaxWindowSide),
       IntegerArgument("HEIGHT", "its height, pixels", &ScriptEvent::Height, 1, MaxWindowSide)}},
     "Win32",
     "the user gives the window's client area a new size"},
    {"move",
     {{IntegerArgument("X", "the window's new left edge, pixels", &ScriptEvent::X, -MaxMoveDistance, MaxMoveDistance),
       IntegerArgument("Y", "its new top edge, pixels", &ScriptEvent::Y, -MaxMoveDistance, MaxMoveDistance)}},
     "Win32",
     "the user moves the window"},
    {"activate", {}, "Win32", "the user brings the window to the front"},
    {"deactivate", {}, "Win32", "the user switches to another program"},
    {"minimize",
     {},
     "Win32",
     "the caption's minimize button: the client area becomes 0 x 0 and the program loses the activation"},
    {"restore", {}, "Win32", "the minimized window's taskbar button: its old size comes back"},
    {"post-quit",
     {{IntegerArgument("CODE", "its wParam", &ScriptEvent::QuitCode, std::numeric_limits<int32_t>::min(),
                       std::numeric_limits<int32_t>::max())}},
     "Win32",
     "a WM_QUIT arrives"},
    {"refresh",
     {{NumberArgument("HZ", "the new rate, hertz", &ScriptEvent::Hz, MinRefreshHz, MaxRefreshHz)}},
     "Display",
     "the display changes rate"},
    {"stall",
     {{NumberArgument("MS", "milliseconds", &ScriptEvent::Milliseconds, 0.0, MaxStallMs)}},
     "Machine",
     "the next platform call returns MS later"},
    {"gpu-stall",
     {{NumberArgument("MS", "milliseconds", &ScriptEvent::Milliseconds, 0.0, MaxStallMs)}},
     "D3D12",
     "the next GPU submission takes MS longer"},
    {"gpu-ms",
     {{NumberArgument("MS", "milliseconds", &ScriptEvent::Milliseconds, 0.0, MaxGpuMs)}},
     "D3D12",
     "from then on every executed command list takes MS of GPU time, a tenth of it on the copy queue, as "
     "PLAINPANE_SIM_GPU_MS does from the start"},
    {"refuse-presents",
     {{IntegerArgument("N", "how many", &ScriptEvent::Presents, 1, MaxRefusedPresents)}},
     "Dxgi",
     "the next N presents are refused"},
};
static_assert(std::size(ScriptVerbs) <= std::numeric_limits<uint8_t>::max());

namespace ScriptTable {

constexpr size_t RowOf(std::string_view name)
{
    for (size_t row = 0; row < std::size(ScriptVerbs); ++row)
        if (name == ScriptVerbs[row].Name)
            return row;
    return std::size(ScriptVerbs);
}

// Not constexpr: a verb named in code that no row has stops the compilation here.
void NoRowHasThisVerb();

} // namespace ScriptTable

consteval ScriptVerb::ScriptVerb(const char* name) : Position(static_cast<uint8_t>(ScriptTable::RowOf(name)))
{
    if (Position == std::size(ScriptVerbs))
        ScriptTable::NoRowHasThisVerb();
}

inline std::optional<ScriptVerb> ScriptVerb::Named(std::string_view name)
{
    size_t row = ScriptTable::RowOf(name);
    return row < std::size(ScriptVerbs) ? std::optional(ScriptVerb(row)) : std::nullopt;
}

inline const ScriptVerbRow& ScriptVerb::Row() const
{
    return ScriptVerbs[Position];
}

inline const char* ScriptVerb::Name() const
{
    return Row().Name;
}

// Parses a whole script; on failure `error` names the event and what is accepted.
bool ParseScript(std::string_view text, std::vector<ScriptEvent>& events, std::string& error);

// A command as the usage writes it ("resize WIDTH HEIGHT"), and what its arguments accept
// ("WIDTH (the client area's width, pixels): 1 to 16384; HEIGHT ..."; empty for none).
std::string ScriptUsage(const ScriptVerbRow& row);
std::string ScriptArgumentsAccepted(const ScriptVerbRow& row);

// One line per command, for --help: its usage, what happens and what its arguments accept.
std::string DescribeScript();

} // namespace Sim
