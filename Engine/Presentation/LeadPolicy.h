// The lead time the main loop asks for every frame: how long before the predicted time of the
// refresh it aims at the frame's deadline lies. Fixed, the program's own lead for every frame; or
// measured (MeasuredLead): then the policy also times every frame, waiting after its present until
// the GPU has finished it, and compares the refresh times the statistics report with what was
// predicted for them when their frames were made. A fixed lead makes no call.
#pragma once

#include "Engine/Presentation/FrameTarget.h"
#include "Engine/Presentation/MeasuredLead.h"
#include "Engine/Presentation/PresentScheduling.h"
#include "Engine/Presentation/Presenter.h"

#include <array>
#include <cmath>
#include <cstdint>

class LeadPolicy {
public:
    // Predictions kept until the statistics report their refresh: a frame's target is reported
    // once a later frame has been presented.
    static constexpr int32_t PendingPredictions = 4;

    LeadPolicy(double fixedMs, bool measured) : FixedMs(fixedMs), Measured(measured), Measurement(fixedMs) {}

    // The lead of the next frame in clock ticks.
    double LeadTicks() const;

    // The frame aimed at `target`, predicted at `predicted`, with its deadline at `deadline`, has
    // been recorded; the loop came to it at `begun`, and the last tick before it was scheduled at
    // `lastTickTime`.
    void Recorded(const FrameTarget& target, double predicted, double deadline, int64_t begun, int64_t lastTickTime);

    // Its present scheduling ended with `outcome`.
    void After(Presenter& presenter, FrameOutcome outcome);

private:
    struct Prediction {
        int32_t Refresh = -1; // -1: none, or already compared
        uint32_t Numbering = 0;
        double Time = 0.0;
    };

    void CompareReportedRefresh(Presenter& presenter);

    double FixedMs;
    bool Measured;
    MeasuredLead Measurement;
    std::array<Prediction, PendingPredictions> Predictions{};
    int32_t NextPrediction = 0;
    // The frame being timed, and the last one presented that was.
    FrameTarget Target{-1, false};
    FrameTarget Previous{-1, false};
    double Deadline = -INFINITY;
    double WorkStart = 0.0;
    double RecordedAt = 0.0;
    double LeadAtDeadline = 0.0;
};
