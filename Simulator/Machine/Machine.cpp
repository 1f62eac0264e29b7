#include "Simulator/Machine/Machine.h"

#include "Simulator/Machine/Fatal.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Sim {

namespace {

Machine* Active = nullptr;

// Events that keep scheduling events at the same instant would never let time move on.
constexpr int MaxEventsAtOnce = 1'000'000;

// How far a waiting program's events may run ahead of the host's clock. What else the machine
// shows outside (its running line, the end of a hung run) shows at most this early, and a wait no
// longer than a tick of 100 ms runs its events without waking the host for them.
constexpr Ticks RunAheadLimit = 100 * TicksPerMillisecond;

// How long the program may run on after the machine closed its window.
constexpr Ticks ExitGrace = 5 * TicksPerSecond;

} // namespace

Machine::Machine(Settings settings, HostClock* host)
    : Setup(std::move(settings)),
      Host(Setup.Clock == ClockKind::Real ? host : nullptr),
      MainThread(std::this_thread::get_id()),
      CallCost(static_cast<Ticks>(std::llround(Setup.CallUs * TicksPerMicrosecond))),
      Points(Setup.Fail),
      Generator(Setup.Seed)
{
    if (Active)
        SimulatorFault("a second machine was built while one is running");
    if (Setup.Clock == ClockKind::Real && !host)
        SimulatorFault("a real-time machine needs the host's clock");
    if (Host)
        HostOrigin = Host->Now();
    Active = this;
    Handle("stall", [this](const ScriptEvent& event) { Stall(FromMilliseconds(event.Milliseconds)); });
}

Machine::~Machine()
{
    Active = nullptr;
}

Machine& Machine::Current()
{
    if (!Active)
        Fatal(ExitCode::OutsideSubset, "a platform call was made with no machine running");
    return *Active;
}

Machine* Machine::CurrentOrNull()
{
    return Active;
}

Ticks Machine::Now() const
{
    return Host ? std::max(HostNow(), Frontier) : VirtualNow;
}

void Machine::AdvanceTo(Ticks time)
{
    if (!Host) {
        if (time > VirtualNow)
            VirtualNow = time;
        return;
    }
    Host->SleepUntil(HostTime(time));
}

bool Machine::MayRunAhead(Ticks time) const
{
    return Host && !Host->Watched() && time - HostNow() <= RunAheadLimit;
}

void Machine::CatchUp()
{
    if (Host && Frontier > HostNow())
        Host->SleepUntil(HostTime(Frontier));
}

bool Machine::Fails(const char* call)
{
    if (!Points.Hit(call))
        return false;
    NoteFailure(std::string(call) + " failed (PLAINPANE_SIM_FAIL)");
    return true;
}

void Machine::Enter(const char* call)
{
    if (RunningEvents)
        SimulatorFault(std::string(call) + " was called from inside a machine event");
    TakeReportedHang();
    // Only this thread writes them; the watchdog reads them from a signal handler, and needs them
    // whole, not in order: plain stores, not read-modify-write instructions.
    Last.store(call, std::memory_order_relaxed);
    Calls.store(Calls.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    Ticks stall = std::exchange(PendingStall, 0);
    Ticks now = Now();
    Ticks busyUntil = now + stall + (Host ? 0 : CallCost);
    if (Host)
        Host->TakeInput(HostTime(now));
    if (stall > 0) {
        StallEnd = busyUntil;
        if (TheTimeline)
            TheTimeline->Slice(Timeline::Program, "stall", now, now + stall,
                               "\"ms\":" + JsonMilliseconds(stall) + ",\"call\":\"" + call +
                                   "\",\"cause\":\"the script's stall\"");
    }
    // Most calls pass no event's time: the virtual clock just moves on, and in real time a call
    // that serves no stall has nothing to wait for.
    if (Events.NextTime() > busyUntil) {
        if (!Host) {
            VirtualNow = busyUntil;
            return;
        }
        if (stall == 0)
            return;
    }
    if (stall > 0)
        InStall.store(true);
    // The CPU is busy until then, the machine's devices are not: their events run at their own
    // times on the way, as a refresh during a stall does.
    RunUntil(busyUntil, [] { return false; });
    InStall.store(false);
}

void Machine::RunDueEvents()
{
    RunningEvents = true;
    EventAction action;
    for (int n = 0; Events.TakeDue(Now(), action); ++n) {
        if (n == MaxEventsAtOnce)
            SimulatorFault("machine events keep scheduling events at the same instant");
        action();
    }
    RunningEvents = false;
}

bool Machine::RunUntil(Ticks deadline, CallableRef<bool()> done)
{
    while (true) {
        TakeReportedHang();
        RunDueEvents();
        if (done()) {
            CatchUp();
            return true;
        }
        Ticks now = Now();
        if (now >= deadline)
            return false;
        Ticks next = std::min(Events.NextTime(), deadline);
        if (next == Never) {
            if (!Host)
                Fatal(ExitCode::Hung, std::string("the program hung: ") + LastCall() +
                                          " waits without limit for something that can no longer happen");
            // Real time: input from outside may still come; the host wakes up for it.
            next = now + TicksPerSecond;
        }
        if (next < deadline && MayRunAhead(next))
            Frontier = next;
        else
            AdvanceTo(next);
    }
}

void Machine::TakeHang(const char* what)
{
    TakenHang.store(true);
    Fatal(ExitCode::Hung, std::string("the program hung: ") + what + "; its last platform call was " + LastCall());
}

Ticks Machine::TimeoutDeadline(uint32_t milliseconds) const
{
    if (milliseconds == 0xFFFFFFFFu)
        return Never;
    Ticks now = Now();
    if (milliseconds == 0)
        return now;
    return FirstInterruptFrom(now + static_cast<Ticks>(milliseconds) * TicksPerMillisecond);
}

void Machine::Handle(ScriptVerb verb, ScriptHandler handler)
{
    Handlers[verb.Index()] = std::move(handler);
}

void Machine::Inject(const ScriptEvent& event)
{
    const ScriptHandler& handler = Handlers[event.Verb.Index()];
    if (!handler)
        SimulatorFault(std::string("input '") + event.Verb.Name() + "' came from outside, but " +
                       event.Verb.Row().Owner + ", which takes it, is not on this machine");
    Schedule(Now(), [&handler, event] { handler(event); });
}

void Machine::Start()
{
    std::string error;
    if (!Points.Check(error))
        Fatal(ExitCode::BadSettings, error);
    for (const ScriptEvent& event : Setup.Script) {
        const ScriptHandler& handler = Handlers[event.Verb.Index()];
        if (!handler)
            Fatal(ExitCode::BadSettings, std::string("PLAINPANE_SIM_SCRIPT: '") + event.Verb.Name() + "' needs " +
                                             event.Verb.Row().Owner + ", which this run does not have");
        Schedule(BootCount + event.At, [&handler, &event] { handler(event); });
    }
    if (Setup.Duration)
        Schedule(BootCount + *Setup.Duration, [this] { EndOfRun(); });
}

void Machine::EndOfRun()
{
    if (const ScriptHandler& close = Handlers[ScriptVerb("close").Index()])
        close(ScriptEvent{.Verb = "close"});
    ExpectExitBy(Now() + ExitGrace);
}

// The grace is time in which the program could respond: a stall that ran into it, or is under
// way, gives the program a whole grace from the stall's end.
void Machine::ExpectExitBy(Ticks deadline)
{
    Schedule(deadline, [this, deadline] {
        if (StallEnd > deadline - ExitGrace)
            return ExpectExitBy(StallEnd + ExitGrace);
        Fatal(ExitCode::Hung, "the program hung: it had not exited " + std::to_string(ExitGrace / TicksPerSecond) +
                                  " s after the machine closed its window; its last platform call was " + LastCall());
    });
}

} // namespace Sim
