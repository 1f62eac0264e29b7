// The process clock, the identity of the main thread, and where a WM_QUIT met in a wait stores its
// exit code. All written once during start-up and read without a lock afterwards.
#pragma once

#include <cstdint>

// Times are counts of performance-counter ticks since StartCount.
struct Clock {
    int64_t StartCount = 0;
    double TicksPerMillisecond = 0.0;
};

extern Clock GlobalClock;
extern uint32_t MainThreadId;   // 0 until set; only this thread pumps messages in waits
extern int32_t* ExitCodeTarget; // null until set

// Reads the counter's frequency, raises the timer resolution to the finest the system offers and
// takes the start count. False when the resolution cannot be raised.
bool StartClock();

// Ticks since the clock started, read afresh from the performance counter.
int64_t Now();

// The same as a double, the unit in which refresh times are predicted and compared.
inline double NowTicks()
{
    return static_cast<double>(Now());
}

// A span of clock ticks in milliseconds.
inline double ToMilliseconds(double ticks)
{
    return ticks / GlobalClock.TicksPerMillisecond;
}
