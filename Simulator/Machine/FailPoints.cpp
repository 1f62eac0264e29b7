#include "Simulator/Machine/FailPoints.h"

#include "Simulator/Machine/Fatal.h"

namespace Sim {

FailPoints::FailPoints(std::vector<FailPoint> points) : Points(std::move(points)) {}

void FailPoints::Declare(std::initializer_list<const char*> calls)
{
    for (const char* call : calls)
        Declared.emplace(call, 0);
}

bool FailPoints::Check(std::string& error) const
{
    for (const FailPoint& point : Points) {
        if (Declared.contains(point.Call))
            continue;
        error = "PLAINPANE_SIM_FAIL: " + point.Call + " is not a call that can fail; accepted:";
        for (const auto& [call, count] : Declared)
            error += " " + call;
        return false;
    }
    return true;
}

bool FailPoints::Hit(std::string_view call)
{
    auto declared = Declared.find(call);
    if (declared == Declared.end())
        SimulatorFault("fail point " + std::string(call) + " is used but was never declared");
    uint32_t count = ++declared->second;
    for (const FailPoint& point : Points)
        if (point.Call == call && (point.Occurrence == 0 || point.Occurrence == count))
            return true;
    return false;
}

} // namespace Sim
