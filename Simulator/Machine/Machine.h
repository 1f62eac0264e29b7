// The simulated machine: its clock, its events and the rules every platform call goes through.
// One machine at a time; everything runs on the thread that built it.
//
// Time is the performance counter. With the virtual clock it moves only when the program waits
// (jumping to the next event or to the wait's expiry) and by a small cost at every platform call,
// so a run depends only on its settings. With the real clock it is the host's monotonic clock;
// while the program waits and nothing outside can see the machine (HostClock::Watched), the events
// before the wait's end run at once rather than each at a wake of the host, at their own times,
// until one ends the wait: the host then sleeps until that time, and the program sees the same
// machine it would have seen had every event woken it.
#pragma once

#include "Simulator/Machine/CallableRef.h"
#include "Simulator/Machine/EventQueue.h"
#include "Simulator/Machine/FailPoints.h"
#include "Simulator/Machine/HostClock.h"
#include "Simulator/Machine/Random.h"
#include "Simulator/Machine/Settings.h"
#include "Simulator/Machine/Timeline.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace Sim {

class Machine {
public:
    // `host` is used only with the real clock, and must then be given.
    Machine(Settings settings, HostClock* host);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    static Machine& Current(); // stops the run when there is none
    static Machine* CurrentOrNull();

    const Settings& Config() const { return Setup; }
    Random& Rng() { return Generator; }
    FailPoints& Failures() { return Points; }
    // The timeline the layers record into; null unless the run records one (the settings ask for
    // it, and the host gives it here once it has its file).
    Timeline* Recording() { return TheTimeline; }
    void Record(Timeline* timeline) { TheTimeline = timeline; }
    bool OnMainThread() const { return std::this_thread::get_id() == MainThread; }

    // The performance counter, and the time since the machine started.
    Ticks Now() const;
    Ticks SinceStart() const { return Now() - BootCount; }

    // Every platform call begins here: the call's CPU time passes, a pending stall is served, and
    // the events that have become due run. `call` must be a string literal.
    void Enter(const char* call);
    // Counts a call of `call` against the fail points; true when this one is to fail (and then
    // noted as the last failure, until the layer notes what the call returned).
    bool Fails(const char* call);
    // The last platform call that answered with a failure, as the summary of a run that ends with
    // an error names it: "CALL failed: RESULT (why)".
    void NoteFailure(std::string line) { LastFailureLine = std::move(line); }
    const std::string& LastFailure() const { return LastFailureLine; }
    const char* LastCall() const { return Last.load(); }
    uint64_t CallCount() const { return Calls.load(); }

    EventId Schedule(Ticks at, EventAction action) { return Events.Schedule(at, std::move(action)); }
    void Cancel(EventId id) { Events.Cancel(id); }
    void RunDueEvents();

    // Runs events in time order until `done` holds (true) or the counter reaches `deadline`
    // (false). This is how every blocking call blocks.
    bool RunUntil(Ticks deadline, CallableRef<bool()> done);

    // The system timer: timeouts expire on its interrupts, every 15.625 ms until a program asks
    // for a finer period.
    static constexpr Ticks DefaultTimerPeriod = 156250;
    Ticks TimerPeriod() const { return Period; }
    void SetTimerPeriod(Ticks period) { Period = period; }
    // When a wait of `milliseconds` that starts now expires: the first interrupt at or after
    // now + milliseconds; now itself for 0; Never for 0xFFFFFFFF.
    Ticks TimeoutDeadline(uint32_t milliseconds) const;
    // The first interrupt at or after `due`: when a timer due then expires.
    Ticks FirstInterruptFrom(Ticks due) const { return (due + Period - 1) / Period * Period; }

    // The next platform call returns `delay` later, as if the CPU had been busy.
    void Stall(Ticks delay) { PendingStall += delay; }
    // A platform call is serving a stall: the program cannot respond until it ends, and the
    // watchdogs do not count that time against it. Safe to read from a signal handler.
    bool Stalling() const { return InStall.load(); }

    // What the script's commands do is up to the layers that own them (each row of ScriptVerbs
    // names its owner); the machine itself carries out `stall`.
    using ScriptHandler = std::function<void(const ScriptEvent&)>;
    void Handle(ScriptVerb verb, ScriptHandler handler);
    // Input from outside the machine (a real keyboard and window): the verb's handler runs now, in
    // a machine event, as it would for the same event in the script.
    void Inject(const ScriptEvent& event);

    // The watchdog's word, from its signal handler, that the program has hung (`what`, a string
    // literal, says how). The run stops with 124 the next time the program is in the machine (a
    // call, a wait), where its trace can still be written; HangTaken() tells that it has.
    void ReportHang(const char* what) { ReportedHang.store(what); }
    bool HangTaken() const { return TakenHang.load(); }

    // Once every layer is built: checks the fail points and the script against what the layers
    // declared, then schedules the script and the end of the run. Stops with exit code 64 when a
    // setting names something no layer provides.
    void Start();

private:
    void AdvanceTo(Ticks time);
    // Real time: whether the event at `time`, before the wait's end, may run now, ahead of the
    // host's clock.
    bool MayRunAhead(Ticks time) const;
    // Real time: a wait that events run ahead of the clock ended ends when the host's clock has
    // caught up with them.
    void CatchUp();
    // The host's time at the machine's `time`, in real time.
    Ticks HostTime(Ticks time) const { return HostOrigin + (time - BootCount); }
    // The host's clock as a time of the machine, in real time.
    Ticks HostNow() const { return BootCount + (Host->Now() - HostOrigin); }
    void EndOfRun();
    void ExpectExitBy(Ticks deadline);
    // At every call and wait: the check is inline, the stop is not.
    void TakeReportedHang()
    {
        if (const char* what = ReportedHang.load(std::memory_order_relaxed))
            TakeHang(what);
    }
    [[noreturn]] void TakeHang(const char* what);

    const Settings Setup;
    HostClock* const Host;
    const std::thread::id MainThread;
    Ticks HostOrigin = 0;
    Ticks Frontier = BootCount; // real time: the latest time events have run at
    Ticks VirtualNow = BootCount;
    Ticks Period = DefaultTimerPeriod;
    Ticks CallCost;
    Ticks PendingStall = 0;
    Ticks StallEnd = 0; // when the latest stall ended, or will end
    bool RunningEvents = false;
    EventQueue Events;
    FailPoints Points;
    Random Generator;
    std::array<ScriptHandler, std::size(ScriptVerbs)> Handlers;
    std::atomic<const char*> Last{"(none)"};
    std::atomic<uint64_t> Calls{0};
    std::string LastFailureLine;
    std::atomic<bool> InStall{false};
    std::atomic<const char*> ReportedHang{nullptr}; // lock-free, so a signal handler may set it
    std::atomic<bool> TakenHang{false};
    Timeline* TheTimeline = nullptr;
};

} // namespace Sim
