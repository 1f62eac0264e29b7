#include "Simulator/Host/RunningLine.h"

#include <cinttypes>
#include <cstdio>

namespace Host {

namespace {

void PrintFrom(Sim::Ticks at, Sim::Machine& machine, const PacingHistory& history)
{
    machine.Schedule(at, [at, &machine, &history] {
        std::fprintf(stderr, "%s\n", RunningLine(history.LastSecond(), machine.SinceStart()).c_str());
        PrintFrom(at + Sim::TicksPerSecond, machine, history);
    });
}

} // namespace

std::string RunningLine(const SecondFigures& last, Sim::Ticks sinceStart)
{
    char toPhoton[96] = "present-to-photon - (nothing shown)";
    if (last.AnyShown)
        std::snprintf(toPhoton, sizeof toPhoton, "present-to-photon median %.3f ms, 99th percentile %.3f ms",
                      last.MedianToPhotonMs, last.P99ToPhotonMs);
    char line[512];
    std::snprintf(line, sizeof line,
                  "simulator: running; last second: %" PRIu64 " refreshes, %" PRIu64 " with a new frame; %" PRIu64
                  " presents, %" PRIu64 " refused, %" PRIu64 " dropped; longest without a new frame %.1f ms; %s; "
                  "%.3f s of machine time",
                  last.Refreshes, last.NewFrames, last.Presents, last.Refused, last.Dropped, last.LongestWithoutNewMs,
                  toPhoton, Sim::ToSeconds(sinceStart));
    return line;
}

void PrintRunningLineEverySecond(Sim::Machine& machine, const PacingHistory& history)
{
    PrintFrom(machine.Now() + Sim::TicksPerSecond, machine, history);
}

} // namespace Host
