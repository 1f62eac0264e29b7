// The line the machine prints when a run ends: how the program ended (and after an error, the last
// platform call that failed), what the display showed, what the program presented, and how long
// presents took to reach the screen.
#pragma once

#include "Simulator/Machine/Machine.h"
#include "Simulator/Machine/Trace.h"

#include <string>

namespace Host {

// The status a process ends with for an exit code: its low 8 bits, which is all a status keeps;
// 1 for a code other than 0 whose low 8 bits are 0 (256, -512), so that no failure reads as success.
int ExitStatus(int exitCode);

// `exitCode` is the run's whole exit code, although the process status keeps only 8 bits; `how`,
// when given, follows it in brackets (how the machine or the host ended the run). Without it
// the code is the program's own, and when its status is also one of the machine's codes the
// brackets say so. When the code is not 0 the line also names the last platform call that failed,
// and its result.
std::string SummaryLine(const Sim::Machine& machine, const Sim::Trace& trace, int exitCode,
                        const std::string& how = "");
void PrintSummary(const Sim::Machine& machine, const Sim::Trace& trace, int exitCode, const std::string& how = "");

} // namespace Host
