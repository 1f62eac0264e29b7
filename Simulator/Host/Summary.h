// The line the machine prints when a run ends: how the program ended (and after an error, the last
// platform call that failed), what the display showed, what the program presented, and how long
// presents took to reach the screen.
#pragma once

#include "Simulator/Machine/Machine.h"
#include "Simulator/Machine/Trace.h"

#include <string>

namespace Sim {

// `exitCode` is the program's whole exit code, although the process status keeps only 8 bits;
// `how`, when given, follows it in brackets (how a run the machine stopped ended). When the code is
// not 0 the line also names the last platform call that failed, and its result.
std::string SummaryLine(const Machine& machine, const Trace& trace, int exitCode, const std::string& how = "");
void PrintSummary(const Machine& machine, const Trace& trace, int exitCode, const std::string& how = "");

} // namespace Sim
