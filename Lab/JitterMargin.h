// The margin an adaptive frame keeps for a refresh that comes earlier than predicted. A frame's
// slack is the time its work would leave before the predicted refresh if it sampled at the last
// timer interrupt before that refresh less the work: the timer's grid decides it. A frame keeps its
// slack while the loss a miss is expected to cost it, the chance of the miss times the refresh it
// would repeat, is under a few microseconds; otherwise it samples an interrupt earlier, and keeps a
// whole period more. The margin is the least slack kept so. The chance of a miss is that of the
// prediction error passing the slack, the error taken as normal with the root mean square of the
// errors measured lately, scaled by a correction that the misses which really come set: it rises at
// every miss and falls at every frame by that frame's chance, so that the misses that come are as
// many as those expected. Pure arithmetic on milliseconds.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

class JitterMargin {
public:
    // Errors remembered.
    static constexpr int32_t ErrorCapacity = 256;
    // The loss a frame that keeps its slack may be expected to take: for the frames nearest the
    // bound, a miss one time in 560 at 60 Hz and one in 93 at 360 Hz; the misses of all the frames
    // stay well under one in a thousand refreshes.
    static constexpr double MaxExpectedLossMs = 0.03;
    // How far one miss more than expected moves the correction, and its bounds.
    static constexpr double CorrectionStep = 0.05;
    static constexpr double MinCorrection = 0.5;
    static constexpr double MaxCorrection = 3.0;

    // The error of one refresh prediction: the refresh's reported time less its predicted time.
    void AddError(double errorMs);
    // A frame that kept `slackMs` before its predicted refresh was judged: whether that refresh
    // came before its GPU work was done.
    void AddJudgement(double slackMs, bool missed);

    // The least slack a frame keeps at a refresh period of `refreshMs`.
    double MarginMs(double refreshMs) const;
    double Correction() const { return Scale; }
    // The root mean square of the errors, scaled by the correction.
    double ErrorMs() const;
    // How often a frame that keeps `slackMs` misses, as expected.
    double MissChance(double slackMs) const;

private:
    std::array<double, ErrorCapacity> Errors{};
    int32_t NextError = 0;
    int32_t ErrorCount = 0;
    double Squares = 0.0; // of the errors remembered
    double Scale = 1.0;
    // The multiple of the error that the margin is at the last refresh period asked for: it
    // depends on the period alone.
    mutable double MultipleFor = NAN;
    mutable double Multiple = 0.0;
};
