// The constants that make one program: fixed when the program is built, read by
// nothing at run time.
#pragma once

extern const double TickPeriodMs;       // the length of a tick in milliseconds
extern const float TickStep;            // the distance of one tick at one unit per second
extern const bool InterpolationEnabled; // whether frames show the state between the last two ticks
