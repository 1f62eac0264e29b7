// The machine's settings: read from the environment once, before anything runs, checked value by
// value, and kept as one immutable record.
#pragma once

#include "Simulator/Machine/Script.h"
#include "Simulator/Machine/Time.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Sim {

enum class ClockKind : uint8_t { Real, Virtual };
enum class DisplayKind : uint8_t { X11, Headless };
enum class ValidationKind : uint8_t { Abort, Warn };
enum class AdapterKind : uint8_t { Hardware, HardwareNoFences, HardwareFl11_1, Software };

// "Call" makes every call of that name fail; "Call#N" only the Nth (counted from 1).
struct FailPoint {
    std::string Call;
    uint32_t Occurrence = 0; // 0: every call
};

struct Settings {
    ClockKind Clock = ClockKind::Real;
    DisplayKind Display = DisplayKind::Headless;
    std::optional<Ticks> Duration; // when the machine closes the window; none: never
    double RefreshHz = 60.0;
    double JitterUs = 0.0;
    uint64_t Seed = 1;
    std::vector<AdapterKind> Adapters{AdapterKind::Hardware};
    double DpiScale = 1.0;
    double GpuMs = 1.0;
    double CallUs = 1.0;
    std::vector<ScriptEvent> Script;
    std::vector<FailPoint> Fail;
    std::string TracePrefix;
    std::string ScreenshotPath;
    std::string PacingScreenshotPath;
    std::string TimelinePath;
    ValidationKind Validation = ValidationKind::Abort;
    bool Quiet = false;
    bool PacingView = true; // beside the X11 window only
};

using Environment = std::map<std::string, std::string>;

// The settings that the environment describes, or, when any value is bad, nothing and a message
// naming the variable, the value and what is accepted. Variables that start with the machine's
// prefix but are not among its settings are bad too: a misspelt name must not go unnoticed.
std::optional<Settings> ParseSettings(const Environment& environment, std::string& error);

// One line per setting, for --help style output and the README: name, accepted values, default.
std::string DescribeSettings();

} // namespace Sim
