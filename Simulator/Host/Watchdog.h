// The host-time watchdog: a program that makes no platform call for 10 s of host time has hung,
// whatever the machine's clock says; time in a stall the machine makes (the script's `stall`)
// does not count. It checks once a second, from a timer signal.
#pragma once

namespace Sim {

class Machine;

void StartWatchdog(const Machine& machine);
void StopWatchdog();

} // namespace Sim
