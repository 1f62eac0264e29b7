#include "Simulator/Machine/FailPoints.h"

#include "Simulator/Machine/Fatal.h"

namespace Sim {

FailPoints::FailPoints(std::vector<FailPoint> points) : Points(std::move(points)) {}

void FailPoints::Declare(std::initializer_list<const char*> calls)
{
    Declared.insert(calls.begin(), calls.end());
}

bool FailPoints::Check(std::string& error) const
{
    for (const FailPoint& point : Points) {
        if (Declared.contains(point.Call))
            continue;
        error = "PLAINPANE_SIM_FAIL: " + point.Call + " is not a call that can fail; accepted:";
        for (const std::string& call : Declared)
            error += " " + call;
        return false;
    }
    return true;
}

bool FailPoints::Hit(const std::string& call)
{
    if (!Declared.contains(call))
        SimulatorFault("fail point " + call + " is used but was never declared");
    uint32_t count = ++Counts[call];
    for (const FailPoint& point : Points)
        if (point.Call == call && (point.Occurrence == 0 || point.Occurrence == count))
            return true;
    return false;
}

} // namespace Sim
