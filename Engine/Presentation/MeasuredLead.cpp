#include "Engine/Presentation/MeasuredLead.h"

#include <algorithm>
#include <cmath>

namespace {

// The share of the excess over the target that one frame takes away: the excess halves every
// ShrinkHalfLifeMs whatever the refresh rate.
double ShrinkShare(double refreshMs)
{
    return 1.0 - std::exp2(-refreshMs / MeasuredLead::ShrinkHalfLifeMs);
}

} // namespace

void MeasuredLead::AddFrame(double workMs, bool missed, double refreshMs)
{
    Samples[static_cast<size_t>(NextSample)] = Sample{workMs, missed};
    NextSample = (NextSample + 1) % SampleWindow;
    SampleCount = std::min(SampleCount + 1, SampleWindow);
    if (SampleCount < MinSamples)
        return;
    double target = TargetMs();
    // A missed frame is among those the target covers.
    if (missed)
        Applied = std::max(Applied + MissStepMs, target);
    else if (Applied > target && !Guessed)
        Applied -= (Applied - target) * ShrinkShare(refreshMs);
    else
        Applied = target;
    Guessed = false;
    Applied = std::clamp(Applied, MinLeadMs, std::max(MinLeadMs, refreshMs + TickWaitOvershootMs));
}

void MeasuredLead::AddRefreshError(double errorMs)
{
    Errors[static_cast<size_t>(NextError)] = errorMs;
    NextError = (NextError + 1) % ErrorWindow;
    ErrorCount = std::min(ErrorCount + 1, ErrorWindow);
}

double MeasuredLead::TargetMs() const
{
    std::array<double, SampleWindow> work{};
    double longestMissed = -INFINITY;
    for (int32_t k = 0; k < SampleCount; ++k) {
        work[static_cast<size_t>(k)] = Samples[static_cast<size_t>(k)].WorkMs;
        if (Samples[static_cast<size_t>(k)].Missed)
            longestMissed = std::max(longestMissed, Samples[static_cast<size_t>(k)].WorkMs);
    }
    auto rank = static_cast<int32_t>(std::ceil(CoveredShare * SampleCount));
    auto covered = work.begin() + std::max(rank, 1) - 1;
    std::nth_element(work.begin(), covered, work.begin() + SampleCount);
    return std::max(*covered, longestMissed) + MarginMs();
}

double MeasuredLead::MarginMs() const
{
    double squares = 0.0;
    for (int32_t k = 0; k < ErrorCount; ++k)
        squares += Errors[static_cast<size_t>(k)] * Errors[static_cast<size_t>(k)];
    double rms = ErrorCount > 0 ? std::sqrt(squares / ErrorCount) : 0.0;
    return BaseMarginMs + JitterMargins * rms;
}
