// The machine's own ways of ending a run. Each of its exit codes says one thing; a program may
// return the same numbers itself, and the summary line then says whose the code was.
#pragma once

#include "Simulator/Machine/Rules.h"

#include <functional>
#include <string>

namespace Sim {

enum class ExitCode : int {
    BadSettings = 64,   // a machine setting is malformed; the program never started
    OutsideSubset = 69, // a call, flag or value outside what the simulator implements
    BrokenRule = 70,    // a validation rule was broken (PLAINPANE_SIM_VALIDATION=abort)
    HostFailure = 71,   // the host failed the machine, or the simulator failed itself
    Hung = 124,         // the program stopped making progress
};

// Whether a process status is one the machine also ends a run with.
bool IsMachineCode(int status);

// Prints one line naming what happened, runs the stop handler, and ends the process with the code.
[[noreturn]] void Fatal(ExitCode code, const std::string& message);

// What must still happen when the machine stops a run, so that nothing of the run is lost: the
// session that owns the trace writes it. One at a time; an empty handler removes it. It runs once,
// after the line; a Fatal inside it ends the process at once.
using StopHandler = std::function<void(ExitCode code)>;
void SetStopHandler(StopHandler handler);

// A call, flag or value outside what the simulator implements: `call: what is outside the
// simulated subset`, exit code 69.
[[noreturn]] void Unsupported(const std::string& call, const std::string& what);

// The host could not do what the machine needs (the X connection is lost, a file cannot be
// written, a system call fails): `host failure: what`, exit code 71.
[[noreturn]] void HostFailure(const std::string& what);

// The simulator found itself inconsistent, whatever the program did: `simulator fault: what`,
// exit code 71.
[[noreturn]] void SimulatorFault(const std::string& what);

// A broken rule (a row of Rules.h of the kind BrokenRule): prints `validation: RULE: what` and,
// with PLAINPANE_SIM_VALIDATION=abort (the default), ends the run with exit code 70; with `warn`
// the run goes on.
void Violation(Rule rule, const std::string& what);

// A broken rule after which the call cannot go on (it has no object to work on, or no error code
// to return): prints `validation: RULE: what` and ends the run with exit code 70, whatever
// PLAINPANE_SIM_VALIDATION says.
[[noreturn]] void UnrecoverableViolation(Rule rule, const std::string& what);

// Invalid use that the platform answers with an error code (a row of the kind RefusedCall): prints
// `validation: RULE: what` as a debug layer would and lets the run go on, whatever
// PLAINPANE_SIM_VALIDATION says, so that the program sees the code as it would on the platform.
void InvalidUse(Rule rule, const std::string& what);

// Prints one line without ending the run.
void Warn(const std::string& message);

} // namespace Sim
