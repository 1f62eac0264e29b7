#include "Simulator/Display/System.h"

#include "Simulator/Machine/Fatal.h"

namespace Display {

namespace {

System* Active = nullptr;

} // namespace

System::System(Sim::Machine& machine, Sim::Trace& trace)
    : Machine(machine), Screen(trace), Monitor(machine, [this](const Vblank& vblank) { Refresh(vblank); })
{
    if (Active)
        Sim::SimulatorFault("a second display was built while one is running");
    Active = this;
    machine.Failures().Declare({"DwmGetCompositionTimingInfo"});
    machine.Handle("refresh", [this](const Sim::ScriptEvent& event) { ChangeRate(event.Hz); });
}

System::~System()
{
    Active = nullptr;
}

System& System::Current()
{
    if (!Active)
        Sim::Fatal(Sim::ExitCode::OutsideSubset, "a display call was made with no display running");
    return *Active;
}

void System::Refresh(const Vblank& vblank)
{
    if (Listener)
        Listener->Vblank(vblank);
    if (Sim::Timeline* timeline = Machine.Recording()) {
        const char* shown = Screen.Present() == 0 ? "nothing" : Screen.PresentIsNew() ? "new" : "repeated";
        timeline->Instant(Sim::Timeline::Display, "vblank", vblank.Time,
                          "\"refresh\":" + std::to_string(vblank.Count) +
                              ",\"present\":" + std::to_string(Screen.Present()) + ",\"shows\":\"" + shown + "\"");
    }
    Screen.Refreshed(vblank.Count, vblank.Time);
}

void System::ChangeRate(double hz)
{
    Monitor.ChangeRate(hz);
    if (Listener)
        Listener->TimingChanged();
}

} // namespace Display
