// How much further than the next refresh a frame aims, for a program slower than the display: a
// frame that comes too late for the refresh after the one under way is dropped, and so would every
// later one be, for ever. After such drops (two in a row: one alone is a stall, not a slow program;
// or with one present between them whose frame's own work took half a refresh or more, the
// cadence of a loop that loses every other frame and that work with it) frames aim further, up to
// a bound, and are still made as early as before: their deadline keeps its place, so the lead time
// grows by the refreshes aimed further. A present that came too late for its refresh counts as
// such a drop: its Present returned after the refresh's time, or the next frame found it reaching
// the screen a refresh late, its GPU work ending after the vblank. After a run of frames presented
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

    int32_t Refreshes() const { return Counted.Extra; }
    // The last present's target was taken a refresh nearer for the try nearer just begun: until a
    // frame is presented, one whose target the last present takes after all falls back on the
    // refresh after it.
    void TookTheLastTargetNearer() { TargetTakenNearer = true; }
    bool FallBackOnTheRefreshAfter() const { return Counted.Trying && TargetTakenNearer; }

    // The target as chosen, or the refresh `Refreshes` beyond the next one when that is later; a
    // frame aimed further is never a restart. Nothing changes without an estimate (`current` -1).
    FrameTarget Apply(FrameTarget chosen, int32_t current) const
    {
        int32_t extra = Counted.Extra;
        int64_t further = int64_t{current} + 1 + extra;
        if (extra == 0 || current < 0 || further <= chosen.Refresh || further > std::numeric_limits<int32_t>::max())
            return chosen;
        return FrameTarget{static_cast<int32_t>(further), false};
    }

    // The time the frame aimed at `target` (predicted at `predicted`) gains for its making: from the
    // refresh `Refreshes` before it to it. 0 when it aims no further, or without a prediction.
    double ExtraLead(Presenter* presenter, int32_t target, double predicted) const
    {
        int32_t extra = Counted.Extra;
        if (extra == 0 || target - int64_t{extra} < 0)
            return 0.0;
        double nearer = PredictRefreshTime(presenter, target - extra);
        return std::isnan(nearer) || std::isnan(predicted) ? 0.0 : predicted - nearer;
    }

    // After each frame: its outcome; whether it was presented late (the present returned at or
    // after its target's predicted time); and whether its wait for the swap chain found that the
    // present before reached the screen only after its refresh. A present late either way counts as
    // a frame dropped late: the program was too slow for its target all the same. One found late
    // afterwards is counted again from the counts before it (once), and the frame that lost its
    // refresh to it as dropped. `workedLong`: the frame's own work, from the end of its ticks until
    // it came to be presented, took half a refresh or more.
    void After(FrameOutcome outcome, bool presentedLate = false, bool lastShownLate = false, bool workedLong = false)
    {
        if (lastShownLate && LastPresentRecountable) {
            Counted = BeforeLastPresent;
            Count(FrameOutcome::Late);
        }
        TargetTakenNearer = TargetTakenNearer && outcome != FrameOutcome::Presented;
        LastPresentRecountable = outcome == FrameOutcome::Presented && !presentedLate;
        BeforeLastPresent = Counted;
        Count(outcome == FrameOutcome::Presented && presentedLate ? FrameOutcome::Late : outcome, workedLong);
    }

private:
    struct Counts {
        int32_t Extra = 0;
        int32_t Late = 0;        // frames late in the row
        int32_t InTime = 0;      // presents since the last change
        bool Trying = false;     // aiming one refresh nearer, and no frame presented since
        bool LastInTime = false; // the last frame counted was presented in time
    };

    void Count(FrameOutcome outcome, bool workedLong = false)
    {
        Counts& c = Counted;
        if (outcome == FrameOutcome::Late) {
            c.InTime = 0;
            // A try nearer that fails is taken back at once; otherwise the aim doubles (and one), so
            // that a much slower program soon aims far enough.
            if (c.Trying) {
                c.Extra += 1;
                c.Late = 0;
            } else if (++c.Late == LateDropsInARow) {
                c.Extra = std::min(MostRefreshes, 2 * c.Extra + 1);
                c.Late = 0;
            }
            c.Trying = false;
            c.LastInTime = false;
        } else if (outcome == FrameOutcome::Presented) {
            // A present in time right after a late drop, its frame's own work long, does not end
            // the row: the next drop may be the other half of a cadence that loses every other
            // frame. A short one did not lose much: a loop that waits for the GPU's work on the
            // frame before drops every other frame at no cost to the rate.
            if (c.LastInTime || !workedLong)
                c.Late = 0;
            c.LastInTime = true;
            c.Trying = false;
            if (c.Extra > 0 && ++c.InTime == PresentsBeforeTryingNearer) {
                c.Extra -= 1;
                c.InTime = 0;
                c.Trying = true;
            }
        }
    }

    Counts Counted;
    // The counts as they were before the last frame, and whether it was presented in time as far as
    // is known: a present found late afterwards is counted again from them, once.
    Counts BeforeLastPresent;
    bool LastPresentRecountable = false;
    bool TargetTakenNearer = false;
};
