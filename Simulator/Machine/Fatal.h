// The machine's own ways of ending a run. Its exit codes never collide with the program's.
#pragma once

#include <functional>
#include <string>

namespace Sim {

enum class ExitCode : int {
    BadSettings = 64,   // a machine setting is malformed; the program never started
    Unsupported = 70,   // a validation rule was broken, or a call outside the simulated subset was made
    Hung = 124,         // the program stopped making progress
};

// Prints one line naming what happened, runs the stop handler, and ends the process with the code.
[[noreturn]] void Fatal(ExitCode code, const std::string& message);

// What must still happen when the machine stops a run, so that nothing of the run is lost: the
// session that owns the trace writes it. One at a time; an empty handler removes it. It runs once,
// after the line; a Fatal inside it ends the process at once.
using StopHandler = std::function<void(ExitCode code)>;
void SetStopHandler(StopHandler handler);

// A call, flag or value outside what the simulator implements.
[[noreturn]] void Unsupported(const std::string& call, const std::string& what);

// Prints one line without ending the run.
void Warn(const std::string& message);

} // namespace Sim
