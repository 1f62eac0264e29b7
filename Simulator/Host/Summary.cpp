#include "Simulator/Host/Summary.h"

#include "Simulator/Machine/Fatal.h"

#include <cinttypes>
#include <cstdio>

namespace Host {

namespace {

// What the line says of the run so far, after its first words.
std::string Figures(const Sim::Machine& machine, const Sim::Trace& trace)
{
    const Sim::TraceFigures& figures = trace.Figures();
    char line[512];
    std::snprintf(line, sizeof line,
                  "%" PRIu64 " refreshes, %" PRIu64
                  " with a new frame, at most %.3f ms without one after %.1f s; %" PRIu64 " presents, %" PRIu64
                  " refused, %" PRIu64
                  " restarted; present-to-photon median %.3f ms, 99th percentile %.3f ms; %.3f s of machine time",
                  figures.Refreshes, figures.NewFrames, Sim::ToMilliseconds(figures.LongestWithoutNewFrame),
                  Sim::ToSeconds(Sim::Trace::StartUp), figures.Presents, figures.Refused, figures.Restarted,
                  Sim::ToMilliseconds(figures.PresentToPhoton.Percentile(0.5)),
                  Sim::ToMilliseconds(figures.PresentToPhoton.Percentile(0.99)), Sim::ToSeconds(machine.SinceStart()));
    return line;
}

// A program's own code whose status the machine also ends runs with: which of the two it was.
std::string Whose(int exitCode)
{
    int status = ExitStatus(exitCode);
    if (!Sim::IsMachineCode(status))
        return "";
    if (status == exitCode)
        return "the program's own code, not the machine's";
    return "the program's own code; its status " + std::to_string(status) + " is not the machine's";
}

} // namespace

int ExitStatus(int exitCode)
{
    int low = exitCode & 0xFF;
    return low == 0 && exitCode != 0 ? 1 : low;
}

std::string SummaryLine(const Sim::Machine& machine, const Sim::Trace& trace, int exitCode, const std::string& how)
{
    std::string note = how.empty() ? Whose(exitCode) : how;
    std::string line = "simulator: exit code " + std::to_string(exitCode) + (note.empty() ? "" : " (" + note + ")") +
                       "; ";
    if (exitCode != 0 && !machine.LastFailure().empty())
        line += "the last platform call that failed: " + machine.LastFailure() + "; ";
    return line + Figures(machine, trace);
}

void PrintSummary(const Sim::Machine& machine, const Sim::Trace& trace, int exitCode, const std::string& how)
{
    std::fprintf(stderr, "%s\n", SummaryLine(machine, trace, exitCode, how).c_str());
}

} // namespace Host
