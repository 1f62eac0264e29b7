#include "Lab/TimerGrid.h"

void TimerGrid::Observe(double time)
{
    if (!Known()) {
        Anchor = time;
        return;
    }
    double offset = time - LastAtOrBefore(time);
    // A wake early in the anchor's period is one that came less after its interrupt than the best
    // so far; the anchor otherwise moves up to the wake's period, keeping its phase.
    Anchor = offset > LateShare * Period ? time : time - offset;
}

double TimerGrid::LastAtOrBefore(double time) const
{
    return Anchor + std::floor((time - Anchor) / Period) * Period;
}
