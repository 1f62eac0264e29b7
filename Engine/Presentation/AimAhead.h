// How much further than the next refresh a frame aims, for a program slower than the display: a
// frame that comes too late for the refresh after the one under way is dropped, and so would every
// later one be, for ever. After such drops (two in a row: one alone is a stall, not a slow program)
// frames aim further, up to a bound, and are still made as early as before: their deadline keeps
// its place, so the lead time grows by the refreshes aimed further. After a run of frames presented
// in time they try one refresh nearer.
#pragma once

#include "Engine/Presentation/FrameTarget.h"
#include "Engine/Presentation/PresentScheduling.h"
#include "Engine/Presentation/TimingModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

class AimAhead {
public:
    static constexpr int32_t MostRefreshes = 64;
    static constexpr int32_t LateDropsInARow = 2;
    // Each try costs at most one dropped frame when the program is still too slow.
    static constexpr int32_t PresentsBeforeTryingNearer = 30;

    int32_t Refreshes() const { return Extra; }

    // The target as chosen, or the refresh `Refreshes` beyond the next one when that is later; a
    // frame aimed further is never a restart. Nothing changes without an estimate (`current` -1).
    FrameTarget Apply(FrameTarget chosen, int32_t current) const
    {
        int64_t further = int64_t{current} + 1 + Extra;
        if (Extra == 0 || current < 0 || further <= chosen.Refresh || further > std::numeric_limits<int32_t>::max())
            return chosen;
        return FrameTarget{static_cast<int32_t>(further), false};
    }

    // The time the frame aimed at `target` (predicted at `predicted`) gains for its making: from the
    // refresh `Refreshes` before it to it. 0 when it aims no further, or without a prediction.
    double ExtraLead(Presenter* presenter, int32_t target, double predicted) const
    {
        if (Extra == 0 || target - int64_t{Extra} < 0)
            return 0.0;
        double nearer = PredictRefreshTime(presenter, target - Extra);
        return std::isnan(nearer) || std::isnan(predicted) ? 0.0 : predicted - nearer;
    }

    void After(FrameOutcome outcome)
    {
        if (outcome == FrameOutcome::Late) {
            InTime = 0;
            // A try nearer that fails is taken back at once; otherwise the aim doubles (and one), so
            // that a much slower program soon aims far enough.
            if (Trying) {
                Extra += 1;
                Late = 0;
            } else if (++Late == LateDropsInARow) {
                Extra = std::min(MostRefreshes, 2 * Extra + 1);
                Late = 0;
            }
            Trying = false;
        } else if (outcome == FrameOutcome::Presented) {
            Late = 0;
            Trying = false;
            if (Extra > 0 && ++InTime == PresentsBeforeTryingNearer) {
                Extra -= 1;
                InTime = 0;
                Trying = true;
            }
        }
    }

private:
    int32_t Extra = 0;
    int32_t Late = 0;    // frames dropped as late since the last present
    int32_t InTime = 0;  // presents since the last change
    bool Trying = false; // aiming one refresh nearer, and no frame presented since
};
