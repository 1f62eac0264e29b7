#include "Simulator/Machine/Fatal.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace Sim {

namespace {

StopHandler Stopping;

} // namespace

void SetStopHandler(StopHandler handler)
{
    Stopping = std::move(handler);
}

void Fatal(ExitCode code, const std::string& message)
{
    std::fprintf(stderr, "simulator: %s\n", message.c_str());
    if (StopHandler handler = std::exchange(Stopping, nullptr))
        handler(code);
    std::fflush(stdout);
    std::fflush(stderr);
    // _Exit: the program is stopped in the middle of whatever it did; nothing of it may run on.
    std::_Exit(static_cast<int>(code));
}

void Unsupported(const std::string& call, const std::string& what)
{
    Fatal(ExitCode::Unsupported, call + ": " + what + " is outside the simulated subset");
}

void Warn(const std::string& message)
{
    std::fprintf(stderr, "simulator: %s\n", message.c_str());
}

} // namespace Sim
