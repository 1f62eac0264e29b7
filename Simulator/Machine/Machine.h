// The simulated machine: its clock, its events and the rules every platform call goes through.
// One machine at a time; everything runs on the thread that built it.
//
// Time is the performance counter. With the virtual clock it moves only when the program waits
// (jumping to the next event or to the wait's expiry) and by a small cost at every platform call,
// so a run depends only on its settings. With the real clock it is the host's monotonic clock.
#pragma once

#include "Simulator/Machine/EventQueue.h"
#include "Simulator/Machine/FailPoints.h"
#include "Simulator/Machine/HostClock.h"
#include "Simulator/Machine/Random.h"
#include "Simulator/Machine/Settings.h"
#include "Simulator/Machine/Timeline.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace Sim {

class Machine {
public:
    // `host` is used only with the real clock, and must then be given.
    Machine(Settings settings, HostClock* host);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    static Machine& Current();   // stops the run when there is none
    static Machine* CurrentOrNull();

    const Settings& Config() const { return Setup; }
    Random& Rng() { return Generator; }
    FailPoints& Failures() { return Points; }
    // The timeline the layers record into; null unless the settings ask for one.
    Timeline* Recording() { return TheTimeline.get(); }
    const Timeline* Recording() const { return TheTimeline.get(); }
    bool OnMainThread() const { return std::this_thread::get_id() == MainThread; }

    // The performance counter, and the time since the machine started.
    Ticks Now() const;
    Ticks SinceStart() const { return Now() - BootCount; }

    // Every platform call begins here: the call's CPU time passes, a pending stall is served, and
    // the events that have become due run. `call` must be a string literal.
    void Enter(const char* call);
    // Counts a call of `call` against the fail points; true when this one is to fail.
    bool Fails(const char* call) { return Points.Hit(call); }
    const char* LastCall() const { return Last.load(); }
    uint64_t CallCount() const { return Calls.load(); }

    EventId Schedule(Ticks at, std::function<void()> action) { return Events.Schedule(at, std::move(action)); }
    void Cancel(EventId id) { Events.Cancel(id); }
    void RunDueEvents();

    // Runs events in time order until `done` holds (true) or the counter reaches `deadline`
    // (false). This is how every blocking call blocks.
    bool RunUntil(Ticks deadline, const std::function<bool()>& done);

    // The system timer: timeouts expire on its interrupts, every 15.625 ms until a program asks
    // for a finer period.
    static constexpr Ticks DefaultTimerPeriod = 156250;
    Ticks TimerPeriod() const { return Period; }
    void SetTimerPeriod(Ticks period) { Period = period; }
    // When a wait of `milliseconds` that starts now expires: the first interrupt at or after
    // now + milliseconds; now itself for 0; Never for 0xFFFFFFFF.
    Ticks TimeoutDeadline(uint32_t milliseconds) const;

    // The next platform call returns `delay` later, as if the CPU had been busy.
    void Stall(Ticks delay) { PendingStall += delay; }

    // What the script's commands do is up to the layers that own them.
    using ScriptHandler = std::function<void(const ScriptEvent&)>;
    void Handle(ScriptVerb verb, ScriptHandler handler);
    // Input from outside the machine (a real keyboard and window): the verb's handler runs now, in
    // a machine event, as it would for the same event in the script.
    void Inject(const ScriptEvent& event);

    // Once every layer is built: checks the fail points and the script against what the layers
    // declared, then schedules the script and the end of the run. Stops with exit code 64 when a
    // setting names something no layer provides.
    void Start();

private:
    void AdvanceTo(Ticks time);
    void EndOfRun();

    const Settings Setup;
    HostClock* const Host;
    const std::thread::id MainThread;
    Ticks HostOrigin = 0;
    Ticks VirtualNow = BootCount;
    Ticks Period = DefaultTimerPeriod;
    Ticks CallCost;
    Ticks PendingStall = 0;
    bool RunningEvents = false;
    EventQueue Events;
    FailPoints Points;
    Random Generator;
    ScriptHandler Handlers[ScriptVerbCount];
    std::atomic<const char*> Last{"(none)"};
    std::atomic<uint64_t> Calls{0};
    std::unique_ptr<Timeline> TheTimeline;
};

} // namespace Sim
