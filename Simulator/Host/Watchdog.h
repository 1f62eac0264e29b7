// The host-time watchdog: a program that makes no platform call for 10 s of host time has hung,
// whatever the machine's clock says; time in a stall the machine makes (the script's `stall`)
// does not count. It checks once a second, from a timer signal, and tells the machine, which stops
// the run the next time the program is in it (writing the trace); a program that does not come
// back to the machine within 2 s more is ended from the signal, without them.
#pragma once

namespace Sim {

class Machine;

void StartWatchdog(Machine& machine);
void StopWatchdog();

} // namespace Sim
