#include "Simulator/Machine/Settings.h"

#include "Simulator/Machine/Quoting.h"
#include "Simulator/Machine/TextParsing.h"

#include <cctype>
#include <cstdio>
#include <functional>

namespace Sim {

namespace {

constexpr std::string_view Prefix = "PLAINPANE_SIM_";

// The bounds of the settings' values.
constexpr double MaxJitterUs = 5000.0;
constexpr double MinDpiScale = 1.0;
constexpr double MaxDpiScale = 4.0;
constexpr double MaxCallUs = 1000.0;
constexpr size_t MaxAdapters = 16;
constexpr size_t MaxFailPoints = 64;
constexpr size_t MaxCallNameLength = 64;
constexpr uint64_t MaxFailOccurrence = 1'000'000'000;
// How long a virtual-time run lasts when PLAINPANE_SIM_DURATION does not say.
constexpr Ticks DefaultVirtualDuration = 10 * TicksPerSecond;

// Each setting: its name without the prefix, what it accepts (for messages and descriptions), its
// default, and how it is read. A reader returns false when the value is not acceptable.
struct Variable {
    const char* Name;
    std::string Accepted;
    std::string Default;
    std::function<bool(std::string_view, Settings&)> Read;
};

bool ReadChoice(std::string_view text, std::initializer_list<std::string_view> names, int& index)
{
    index = 0;
    for (std::string_view name : names) {
        if (text == name)
            return true;
        ++index;
    }
    return false;
}

bool ReadNumber(std::string_view text, double low, double high, double& out)
{
    std::optional<double> value = ParseNumber(text);
    if (!value || *value < low || *value > high)
        return false;
    out = *value;
    return true;
}

bool ReadPositive(std::string_view text, double high, double& out)
{
    return ReadNumber(text, 0.0, high, out) && out > 0.0;
}

bool ReadAdapters(std::string_view text, Settings& settings)
{
    settings.Adapters.clear();
    for (std::string_view item : Split(text, ',')) {
        int kind = 0;
        if (!ReadChoice(Trim(item), {"hardware", "hardware-nofences", "hardware-fl11_1", "software"}, kind))
            return false;
        settings.Adapters.push_back(static_cast<AdapterKind>(kind));
    }
    return settings.Adapters.size() <= MaxAdapters;
}

bool IsCallName(std::string_view name)
{
    if (name.empty() || name.size() > MaxCallNameLength)
        return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':'))
            return false;
    return true;
}

bool ReadFailPoints(std::string_view text, Settings& settings)
{
    settings.Fail.clear();
    for (std::string_view item : Split(text, ',')) {
        item = Trim(item);
        FailPoint point;
        size_t hash = item.find('#');
        point.Call = std::string(item.substr(0, hash));
        if (hash != std::string_view::npos) {
            std::optional<uint64_t> n = ParseUnsigned(item.substr(hash + 1));
            if (!n || *n < 1 || *n > MaxFailOccurrence)
                return false;
            point.Occurrence = static_cast<uint32_t>(*n);
        }
        if (!IsCallName(point.Call))
            return false;
        settings.Fail.push_back(point);
    }
    return settings.Fail.size() <= MaxFailPoints;
}

// A time as the settings write it, in seconds without trailing zeros: "2.5s".
std::string Seconds(Ticks ticks)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.7f", static_cast<double>(ticks) / TicksPerSecond);
    std::string seconds = text;
    seconds.erase(seconds.find_last_not_of('0') + 1);
    if (seconds.back() == '.')
        seconds.pop_back();
    return seconds + "s";
}

const std::vector<Variable>& Variables()
{
    static const std::vector<Variable> variables = {
        {"CLOCK", "real, virtual", "real",
         [](std::string_view t, Settings& s) {
             int k;
             bool ok = ReadChoice(t, {"real", "virtual"}, k);
             s.Clock = static_cast<ClockKind>(k);
             return ok;
         }},
        {"DISPLAY", "x11, headless", "x11 when DISPLAY is set and the clock is real, else headless",
         [](std::string_view t, Settings& s) {
             int k;
             bool ok = ReadChoice(t, {"x11", "headless"}, k);
             s.Display = static_cast<DisplayKind>(k);
             return ok;
         }},
        {"DURATION", "a time such as 500ms, 2.5s or 10s, more than 0",
         "none in real time; " + Seconds(DefaultVirtualDuration) + " in virtual time",
         [](std::string_view t, Settings& s) {
             s.Duration = ParseTime(t);
             return s.Duration && *s.Duration > 0;
         }},
        {"REFRESH_HZ", "a refresh rate in hertz, " + DecimalText(MinRefreshHz) + " to " + DecimalText(MaxRefreshHz),
         "60", [](std::string_view t, Settings& s) { return ReadNumber(t, MinRefreshHz, MaxRefreshHz, s.RefreshHz); }},
        {"JITTER_US", "a standard deviation in microseconds, 0 to " + DecimalText(MaxJitterUs), "0",
         [](std::string_view t, Settings& s) { return ReadNumber(t, 0.0, MaxJitterUs, s.JitterUs); }},
        {"SEED", "an unsigned 64-bit integer", "1",
         [](std::string_view t, Settings& s) {
             std::optional<uint64_t> v = ParseUnsigned(t);
             s.Seed = v.value_or(0);
             return v.has_value();
         }},
        {"ADAPTERS", "a comma-separated list of hardware, hardware-nofences, hardware-fl11_1, software", "hardware",
         [](std::string_view t, Settings& s) { return ReadAdapters(t, s); }},
        {"DPI_SCALE",
         "a scale of the window frame's sizes, from " + DecimalText(MinDpiScale) + " to " + DecimalText(MaxDpiScale),
         "1", [](std::string_view t, Settings& s) { return ReadNumber(t, MinDpiScale, MaxDpiScale, s.DpiScale); }},
        {"GPU_MS", "GPU milliseconds of one executed command list, 0 to " + DecimalText(MaxGpuMs), "1",
         [](std::string_view t, Settings& s) { return ReadNumber(t, 0.0, MaxGpuMs, s.GpuMs); }},
        {"CALL_US", "virtual microseconds of one platform call, more than 0 and at most " + DecimalText(MaxCallUs), "1",
         [](std::string_view t, Settings& s) { return ReadPositive(t, MaxCallUs, s.CallUs); }},
        {"SCRIPT", "events 'TIME COMMAND ARGS' separated by ';'", "none", nullptr},
        {"FAIL", "a comma-separated list of Call or Call#N (N from 1)", "none",
         [](std::string_view t, Settings& s) { return ReadFailPoints(t, s); }},
        {"TRACE", "a path prefix for PREFIX.presents.csv and PREFIX.refreshes.csv", "none",
         [](std::string_view t, Settings& s) {
             s.TracePrefix = std::string(t);
             return !t.empty();
         }},
        {"SCREENSHOT", "a path ending in .png", "none",
         [](std::string_view t, Settings& s) {
             s.ScreenshotPath = std::string(t);
             return t.size() > 4 && t.ends_with(".png");
         }},
        {"PACING_SCREENSHOT",
         "a path ending in .png: the pacing view as it stands when the run ends, in either clock, with a window or "
         "without",
         "none",
         [](std::string_view t, Settings& s) {
             s.PacingScreenshotPath = std::string(t);
             return t.size() > 4 && t.ends_with(".png");
         }},
        {"TIMELINE", "a path ending in .json: the run's timeline in the Chrome trace event format", "none",
         [](std::string_view t, Settings& s) {
             s.TimelinePath = std::string(t);
             return t.size() > 5 && t.ends_with(".json");
         }},
        {"VALIDATION", "abort, warn", "abort",
         [](std::string_view t, Settings& s) {
             int k;
             bool ok = ReadChoice(t, {"abort", "warn"}, k);
             s.Validation = static_cast<ValidationKind>(k);
             return ok;
         }},
        {"QUIET", "1 (no summary), 0", "0",
         [](std::string_view t, Settings& s) {
             s.Quiet = t == "1";
             return t == "1" || t == "0";
         }},
        {"PACING_VIEW", "1 (the pacing view beside the X11 window), 0", "1",
         [](std::string_view t, Settings& s) {
             s.PacingView = t == "1";
             return t == "1" || t == "0";
         }},
    };
    return variables;
}

// The window needs an X server to open on, and input that arrives in real time; a virtual-time
// run is headless unless it asks for the window, which it then cannot have.
bool ChooseDisplay(const Environment& environment, Settings& settings, std::string& error)
{
    auto display = environment.find("DISPLAY");
    bool haveServer = display != environment.end() && !display->second.empty();
    std::string chosen = std::string(Prefix) + "DISPLAY";
    if (!environment.contains(chosen)) {
        settings.Display = haveServer && settings.Clock == ClockKind::Real ? DisplayKind::X11 : DisplayKind::Headless;
        return true;
    }
    if (settings.Display != DisplayKind::X11)
        return true;
    if (!haveServer)
        error = chosen + "=x11: DISPLAY is not set, so there is no X server to open the window on; accepted: headless";
    else if (settings.Clock != ClockKind::Real)
        error = chosen + "=x11: the window runs in real time only (PLAINPANE_SIM_CLOCK=real); accepted: headless";
    return error.empty();
}

// An event after the end of the run would never happen: what the user asked for would be lost.
bool CheckScriptWithinRun(const Environment& environment, const Settings& settings, std::string& error)
{
    if (!settings.Duration)
        return true;
    for (const ScriptEvent& event : settings.Script) {
        if (event.At <= *settings.Duration)
            continue;
        std::string duration = environment.contains(std::string(Prefix) + "DURATION")
                                   ? std::string(Prefix) + "DURATION=" + Seconds(*settings.Duration)
                                   : "the default duration of a virtual-time run, " + Seconds(*settings.Duration) +
                                         "; PLAINPANE_SIM_DURATION sets another";
        error = std::string(Prefix) + "SCRIPT: the event '" + Seconds(event.At) + " " + event.Verb.Name() +
                "' comes after the end of the run (" + duration + ")";
        return false;
    }
    return true;
}

std::string Describe(const Variable& variable)
{
    return std::string(Prefix) + variable.Name + ": " + variable.Accepted + " (default: " + variable.Default + ")";
}

} // namespace

std::optional<Settings> ParseSettings(const Environment& environment, std::string& error)
{
    Settings settings;
    for (const auto& [name, value] : environment) {
        if (!std::string_view(name).starts_with(Prefix))
            continue;
        const Variable* match = nullptr;
        for (const Variable& variable : Variables())
            if (name.substr(Prefix.size()) == variable.Name)
                match = &variable;
        if (!match) {
            error = Quoted(name) + " is not a machine setting; the settings are:\n" + DescribeSettings();
            return std::nullopt;
        }
        std::string scriptError;
        bool ok = match->Read ? match->Read(value, settings) : ParseScript(value, settings.Script, scriptError);
        if (!ok) {
            error = name + "=" + Quoted(value) + ": " +
                    (scriptError.empty() ? "accepted: " + match->Accepted : scriptError);
            return std::nullopt;
        }
    }
    if (!environment.contains(std::string(Prefix) + "DURATION") && settings.Clock == ClockKind::Virtual)
        settings.Duration = DefaultVirtualDuration;
    if (!ChooseDisplay(environment, settings, error) || !CheckScriptWithinRun(environment, settings, error))
        return std::nullopt;
    return settings;
}

std::string DescribeSettings()
{
    std::string text;
    for (const Variable& variable : Variables())
        text += "  " + Describe(variable) + "\n";
    return text;
}

} // namespace Sim
