// In headless real time, once a second: the last second's figures after "simulator: running; ", so
// that a run without a window shows it is alive and a hitch is not averaged away by the totals.
#pragma once

#include "Simulator/Host/PacingHistory.h"
#include "Simulator/Machine/Machine.h"

#include <string>

namespace Host {

std::string RunningLine(const SecondFigures& last, Sim::Ticks sinceStart);

// From a second from now, while the machine runs; the history must outlive the machine's events.
void PrintRunningLineEverySecond(Sim::Machine& machine, const PacingHistory& history);

} // namespace Host
