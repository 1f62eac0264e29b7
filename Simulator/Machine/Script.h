// The machine's script: what happens to the program from outside, and when. Written as events
// separated by ';', each "TIME COMMAND ARGS", times counted from the machine's start.
#pragma once

#include "Simulator/Machine/Time.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Sim {

enum class ScriptVerb : uint8_t {
    Key,            // key NAME down|up
    Close,          // close: the close box
    Resize,         // resize W H: the client area's new size
    Move,           // move X Y: the window's new position
    Activate,       // activate: the user brings the window to the front
    Deactivate,     // deactivate: the user switches to another program
    PostQuit,       // post-quit CODE: a WM_QUIT with that wParam arrives
    Refresh,        // refresh HZ: the display changes rate
    Stall,          // stall MS: the next platform call returns MS later
    GpuStall,       // gpu-stall MS: the next GPU submission takes MS longer
    RefusePresents, // refuse-presents N: the next N presents are refused
    Minimize,       // minimize: the caption's minimize button
    Restore,        // restore: the taskbar button of the minimized window
};
constexpr int ScriptVerbCount = 13;

const char* ScriptVerbName(ScriptVerb verb);

// The display's refresh rates the machine takes, in hertz, from the settings and from the script.
constexpr double MinRefreshHz = 1.0;
constexpr double MaxRefreshHz = 1000.0;

enum class ScriptKey : uint8_t { Left, Right, Up, Down, Escape };

struct ScriptEvent {
    Ticks At = 0; // since the machine's start
    ScriptVerb Verb = ScriptVerb::Close;
    ScriptKey Key = ScriptKey::Left;
    bool Down = false;
    int32_t X = 0;      // resize: width; move: x; post-quit: the code; refuse-presents: the count
    int32_t Y = 0;      // resize: height; move: y
    double Value = 0.0; // refresh: hertz; stall and gpu-stall: milliseconds
};

// Parses a whole script; on failure `error` names the event and what is accepted.
bool ParseScript(std::string_view text, std::vector<ScriptEvent>& events, std::string& error);

} // namespace Sim
