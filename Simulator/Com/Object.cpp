#include "Simulator/Com/Object.h"

#include "Simulator/Machine/Fatal.h"
#include "Simulator/Machine/Machine.h"

namespace Com {

void Object::CheckAlive(const char* call) const
{
    if (IsReleased)
        Sim::Violation(Sim::Rule::UseAfterRelease,
                       std::string(call) + " uses " + TheName + ", which the program released");
}

ULONG Object::AddReference()
{
    return ++Refs;
}

ULONG Object::DropReference(const char* call)
{
    CheckAlive(call);
    if (Refs == 0)
        return 0;
    if (--Refs == 0) {
        IsReleased = true;
        if (Holds == 0)
            Unused();
    }
    return Refs;
}

void Object::Unhold()
{
    if (Holds == 0)
        Sim::SimulatorFault("the simulator let go of " + TheName + " more often than it held it");
    if (--Holds == 0 && Refs == 0)
        Unused();
}

std::vector<std::string> ObjectRegistry::HeldByProgram() const
{
    std::vector<std::string> names;
    for (const auto& object : Objects)
        if (object->References() > 0)
            names.push_back(object->Name());
    return names;
}

std::string ObjectRegistry::NextName(const char* kind)
{
    if (Objects.size() >= Capacity)
        Sim::Fatal(Sim::ExitCode::OutsideSubset,
                   "the program has made " + std::to_string(Capacity) + " Direct3D and DXGI objects");
    return std::string(kind) + " #" + std::to_string(++Numbers[kind]);
}

bool ObjectRegistry::FailsNow(const char* call)
{
    return Sim::Machine::Current().Fails(call);
}

} // namespace Com
