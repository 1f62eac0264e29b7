// The line the machine prints when a run ends: what the display showed, what the program
// presented, and how long presents took to reach the screen.
#pragma once

#include "Simulator/Machine/Machine.h"
#include "Simulator/Machine/Trace.h"

#include <string>

namespace Sim {

// `exitCode` is the program's whole exit code, although the process status keeps only 8 bits;
// `how`, when given, follows it in brackets (how a run the machine stopped ended).
std::string SummaryLine(const Machine& machine, const Trace& trace, int exitCode, const std::string& how = "");
void PrintSummary(const Machine& machine, const Trace& trace, int exitCode);

} // namespace Sim
