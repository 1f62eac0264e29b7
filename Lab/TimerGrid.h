// Where the system timer's interrupts fall, learned from the times the program's timed waits woke
// at: a wait on a timer wakes at an interrupt or a little after it, so the wake that came least
// after its interrupt places the grid. The period is the timer resolution the program set; only the
// phase is learned, in clock ticks. Pure arithmetic: the loop observes its wakes and asks.
#pragma once

#include <cmath>

class TimerGrid {
public:
    // A wake later in its period than the best one seen by more than this share of a period (and
    // less than a whole one) came late, not earlier than the best.
    static constexpr double LateShare = 0.75;

    explicit TimerGrid(double periodTicks) : Period(periodTicks) {}

    double PeriodTicks() const { return Period; }
    bool Known() const { return !std::isnan(Anchor); }

    // A wait on a timer woke at `time`, read from the clock right after the wake.
    void Observe(double time);

    // The last interrupt at or before `time`; NaN until a wake has been observed.
    double LastAtOrBefore(double time) const;

private:
    double Period;
    // The time of one interrupt (as close to it as the best wake came): the grid's phase.
    double Anchor = NAN;
};
