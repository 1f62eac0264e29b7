// Whether a frame's overdue ticks are still worth catching up. After a stall every overdue tick
// runs, back to back: ticks that cost little beside the time they simulate catch up with the clock,
// and nothing of the stall is lost. Ticks that cost a good share of their period or more fall
// further behind instead, once the frame's own work is added (catching up would take ever longer
// frames), and the ticks scheduled before the clock's time are given up. So is the rest of a catch-
// up that has run for a quarter of a second: the window takes no message while it runs, and the
// screen shows no new frame.
#pragma once

class TickCatchUp {
public:
    // A run of overdue ticks this long or shorter is never given up: the usual one or two at the
    // start of a frame, held up once by the system, lose no simulation time.
    static constexpr int NeverGivenUp = 2;
    // Overdue ticks that together cost at most this share of the time they simulate are caught up
    // in full: the run gains on the clock by three times what it costs. At a larger share, a frame's
    // own calls on top of its ticks take longer than the refresh it aims at, and a catch-up in
    // full costs refreshes without a new frame.
    static constexpr double CheapShare = 0.25;

    // The longest a run of overdue ticks goes on, in milliseconds: half the time in which the
    // screen is to show new frames again after a stall.
    static constexpr double LongestRunMs = 250.0;

    // The tick period and the clock's ticks per millisecond.
    TickCatchUp(double period, double ticksPerMillisecond)
        : Period(period), LongestRun(LongestRunMs * ticksPerMillisecond)
    {
    }

    // Asked before each tick of a frame, with the clock's time and the tick's scheduled time, in
    // clock ticks: true when the run of overdue ticks that this one continues has taken longer than
    // a tick period and more than the cheap share of the time it has simulated, or longer than
    // LongestRunMs, so that the ticks scheduled before the clock's time are to be given up. A tick
    // not yet due ends the run.
    bool GiveUp(double now, double scheduled)
    {
        if (scheduled - now > 0) {
            Ticks = 0;
            return false;
        }
        if (Ticks++ == 0) {
            RunFrom = now;
            RunFirst = scheduled;
            return false;
        }
        double took = now - RunFrom;
        double simulated = scheduled - RunFirst;
        bool dear = took > CheapShare * simulated || took > LongestRun;
        if (Ticks <= NeverGivenUp || !(took > Period) || !dear)
            return false;
        Ticks = 0;
        return true;
    }

private:
    double Period;         // the tick period, in clock ticks
    double LongestRun;     // LongestRunMs in clock ticks
    int Ticks = 0;         // the overdue ticks of the current run so far
    double RunFrom = 0.0;  // the clock's time at the run's first tick
    double RunFirst = 0.0; // the scheduled time of the run's first tick
};
