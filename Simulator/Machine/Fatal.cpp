#include "Simulator/Machine/Fatal.h"

#include "Simulator/Machine/Machine.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <utility>

namespace Sim {

namespace {

StopHandler Stopping;

std::string Line(Rule rule, const std::string& what)
{
    return std::string("validation: ") + RuleName(rule) + ": " + what;
}

// A rule reported through the reporter of another kind is the simulator's own mistake.
std::string Line(Rule rule, RuleKind kind, const std::string& what)
{
    const RuleRow& row = RowOf(rule);
    if (row.Kind != kind)
        SimulatorFault(std::string("the rule ") + row.Name + ", a " + RuleKindName(row.Kind) + ", is reported as a " +
                       RuleKindName(kind));
    return Line(rule, what);
}

} // namespace

bool IsMachineCode(int status)
{
    for (ExitCode code :
         {ExitCode::BadSettings, ExitCode::OutsideSubset, ExitCode::BrokenRule, ExitCode::HostFailure, ExitCode::Hung})
        if (status == static_cast<int>(code))
            return true;
    return false;
}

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
    Fatal(ExitCode::OutsideSubset, call + ": " + what + " is outside the simulated subset");
}

void HostFailure(const std::string& what)
{
    Fatal(ExitCode::HostFailure, "host failure: " + what);
}

void SimulatorFault(const std::string& what)
{
    Fatal(ExitCode::HostFailure, "simulator fault: " + what);
}

void Violation(Rule rule, const std::string& what)
{
    std::string message = Line(rule, RuleKind::BrokenRule, what);
    Machine* machine = Machine::CurrentOrNull();
    if (machine && machine->Config().Validation == ValidationKind::Warn)
        Warn(message);
    else
        Fatal(ExitCode::BrokenRule, message);
}

void UnrecoverableViolation(Rule rule, const std::string& what)
{
    Fatal(ExitCode::BrokenRule, Line(rule, what));
}

void InvalidUse(Rule rule, const std::string& what)
{
    Warn(Line(rule, RuleKind::RefusedCall, what));
}

void Warn(const std::string& message)
{
    std::fprintf(stderr, "simulator: %s\n", message.c_str());
}

} // namespace Sim
