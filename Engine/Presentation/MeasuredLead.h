// A lead time measured instead of fixed: how long a frame takes from its deadline until its GPU
// work is done and its present queued, taken from the frames just made. The lead is a high
// percentile of that time plus a safety margin that grows with the measured error of the refresh
// predictions (the vblank jitter), between a floor and a refresh (and the overshoot of a tick
// wait); the initial lead until there are enough samples. A frame that misses its refresh raises
// the lead at once, past what that frame took; a lead above what the samples ask for comes down
// slowly, except the initial lead, a guess rather than a measurement, which gives way at once to
// the first target the samples set (unless a miss came first). Pure arithmetic on milliseconds: the main loop measures and feeds it.
#pragma once

#include <array>
#include <cstdint>

class MeasuredLead {
public:
    // Frames remembered, and the share of them the lead covers (a nearest-rank percentile).
    static constexpr int32_t SampleWindow = 256;
    static constexpr double CoveredShare = 0.99;
    // Frames measured before the lead leaves its initial value.
    static constexpr int32_t MinSamples = 8;
    // Refresh-prediction errors remembered, and how many times their root mean square the margin
    // adds.
    static constexpr int32_t ErrorWindow = 64;
    static constexpr double JitterMargins = 4.0;
    // A margin kept whatever the jitter: for what the samples have not shown yet.
    static constexpr double BaseMarginMs = 0.25;
    // The lead never falls under this, nor rises past a refresh and the overshoot of the tick wait
    // before the deadline (a Sleep on a 1 ms timer): a frame made that early waits for the swap
    // chain, which only the previous refresh frees.
    static constexpr double MinLeadMs = 1.0;
    static constexpr double TickWaitOvershootMs = 1.0;
    // After a miss the lead rises by at least this much.
    static constexpr double MissStepMs = 0.5;
    // A lead above what the samples ask for halves its excess in this much time.
    static constexpr double ShrinkHalfLifeMs = 100.0;

    explicit MeasuredLead(double initialMs) : Applied(initialMs) {}

    // The lead for the next frame, in milliseconds.
    double LeadMs() const { return Applied; }

    // One frame's measurement: the time from its deadline until its work was done (or until it was
    // known to have missed), and whether it missed its refresh; `refreshMs` is the refresh period.
    void AddFrame(double workMs, bool missed, double refreshMs);

    // The error of one refresh prediction: the refresh's measured time minus its predicted time.
    void AddRefreshError(double errorMs);

private:
    // What the samples ask for: the covered share of the frames' times, or the longest of those
    // that missed if longer, plus the margin; not yet bounded.
    double TargetMs() const;
    double MarginMs() const;

    struct Sample {
        double WorkMs = 0.0;
        bool Missed = false;
    };

    // Rings: the next slot to write, and how many slots hold a value.
    std::array<Sample, SampleWindow> Samples{};
    int32_t NextSample = 0;
    int32_t SampleCount = 0;
    std::array<double, ErrorWindow> Errors{};
    int32_t NextError = 0;
    int32_t ErrorCount = 0;
    double Applied;
    // Whether Applied is still the initial lead: no target has set it and no miss raised it.
    bool Guessed = true;
};
