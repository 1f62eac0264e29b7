// Compiled once per program, with PLAINPANE_TICK_PERIOD_MS (an expression in milliseconds),
// PLAINPANE_INTERPOLATION and PLAINPANE_FRAME_LATENCY_WAITABLE (1 or 0) set by the build.
#include "Demo/BuildConfiguration.h"
#include "Engine/Presentation/FrameLatency.h"

#if !defined(PLAINPANE_TICK_PERIOD_MS) || !defined(PLAINPANE_INTERPOLATION) || \
    !defined(PLAINPANE_FRAME_LATENCY_WAITABLE)
#error \
    "Each program is built with PLAINPANE_TICK_PERIOD_MS, PLAINPANE_INTERPOLATION and PLAINPANE_FRAME_LATENCY_WAITABLE"
#endif

namespace {

constexpr double Period = (PLAINPANE_TICK_PERIOD_MS);

} // namespace

extern const double TickPeriodMs = Period;
// The period in single precision times the single-precision 0.001, rounded once: a held arrow key
// moves the object one unit per second of simulated time whatever the period.
extern const float TickStep = static_cast<float>(Period) * 0.001f;
extern const bool InterpolationEnabled = PLAINPANE_INTERPOLATION != 0;
extern const bool FrameLatencyWaitable = PLAINPANE_FRAME_LATENCY_WAITABLE != 0;
