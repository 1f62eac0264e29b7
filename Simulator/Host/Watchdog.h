// The host-time watchdog: a program that makes no platform call for 10 s of host time has hung,
// whatever the machine's clock says; time in a stall the machine makes (the script's `stall`)
// does not count. It checks once a second, from a timer signal, and tells the machine, which stops
// the run the next time the program is in it (writing the trace); a program that does not come
// back to the machine within 2 s more is ended from the signal, without them.
//
// Time the host spends in work that waits on the outside (HostWork: its calls to the X server) is
// the host's, not the program's. Host work that has not returned for 10 s is a stalled host: the
// watchdog shuts down the host's connections (BreakWhenHostStalls), so that the call waiting on
// one fails, and that failure stops the run as the host's (exit code 71) with its trace written.
#pragma once

namespace Sim {
class Machine;
} // namespace Sim

namespace Host {

// How long each wait may last, in seconds of host time; tests shorten them.
struct WatchdogLimits {
    int WithoutProgress = 10; // no platform call: the program has hung
    int HostStalled = 10;     // one piece of host work has not returned: the host has stalled
    int ToStop = 2;           // after the word, before the signal ends the process itself
};

void StartWatchdog(Sim::Machine& machine, WatchdogLimits limits = {});
void StopWatchdog();

// A piece of host work that waits on the outside, for as long as the object lives. Pieces nest;
// the machine's thread only.
class HostWork {
public:
    HostWork();
    ~HostWork();
    HostWork(const HostWork&) = delete;
    HostWork& operator=(const HostWork&) = delete;
};

// A connection the watchdog shuts down when the host stalls (a descriptor of the X server's), until
// it is forgotten. At most four at once.
void BreakWhenHostStalls(int descriptor);
void ForgetConnection(int descriptor);

// Once the watchdog has shut the connections down: what it found, for the failure of the call that
// waited ("the host's calls to the X server have not returned for 10 s ..."); null before.
const char* HostStall();

} // namespace Host
