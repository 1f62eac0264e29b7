#include "Simulator/Host/Summary.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <vector>

namespace Sim {

namespace {

// The nearest-rank percentile of sorted times, in milliseconds; 0 for none.
double Percentile(const std::vector<Ticks>& sorted, double fraction)
{
    if (sorted.empty())
        return 0.0;
    size_t rank = static_cast<size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
    return ToMilliseconds(sorted[std::max<size_t>(rank, 1) - 1]);
}

// What the line says of the run so far, after its first words.
std::string Figures(const Machine& machine, const Trace& trace)
{
    const TraceFigures& figures = trace.Figures();
    std::vector<Ticks> toPhoton = figures.PresentToPhoton;
    std::sort(toPhoton.begin(), toPhoton.end());
    char line[512];
    std::snprintf(line, sizeof line,
                  "%" PRIu64 " refreshes, %" PRIu64 " with a new frame, at most %.3f ms without one after %.1f s; %" PRIu64
                  " presents, %" PRIu64 " refused, %" PRIu64
                  " restarted; present-to-photon median %.3f ms, 99th percentile %.3f ms; %.3f s of machine time",
                  figures.Refreshes, figures.NewFrames, ToMilliseconds(figures.LongestWithoutNewFrame),
                  ToSeconds(Trace::StartUp), figures.Presents, figures.Refused, figures.Restarted,
                  Percentile(toPhoton, 0.5), Percentile(toPhoton, 0.99), ToSeconds(machine.SinceStart()));
    return line;
}

void PrintEverySecondFrom(Ticks at, Machine& machine, const Trace& trace)
{
    machine.Schedule(at, [at, &machine, &trace] {
        std::fprintf(stderr, "simulator: running; %s\n", Figures(machine, trace).c_str());
        PrintEverySecondFrom(at + TicksPerSecond, machine, trace);
    });
}

} // namespace

std::string SummaryLine(const Machine& machine, const Trace& trace, int exitCode)
{
    return "simulator: exit code " + std::to_string(exitCode) + "; " + Figures(machine, trace);
}

void PrintSummary(const Machine& machine, const Trace& trace, int exitCode)
{
    std::fprintf(stderr, "%s\n", SummaryLine(machine, trace, exitCode).c_str());
}

void PrintSummaryEverySecond(Machine& machine, const Trace& trace)
{
    PrintEverySecondFrom(machine.Now() + TicksPerSecond, machine, trace);
}

} // namespace Sim
