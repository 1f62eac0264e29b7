#include "Engine/Presentation/TimingModel.h"

#include "Engine/Platform/Clock.h"
#include "Engine/Presentation/TimingArithmetic.h"

#include <dwmapi.h>

#include <cmath>
#include <limits>

namespace {

class TimingLockGuard {
public:
    explicit TimingLockGuard(Presenter* presenter) : Lock(&presenter->TimingLock) { AcquireSRWLockExclusive(Lock); }
    ~TimingLockGuard() { ReleaseSRWLockExclusive(Lock); }
    TimingLockGuard(const TimingLockGuard&) = delete;
    TimingLockGuard& operator=(const TimingLockGuard&) = delete;

private:
    SRWLOCK* Lock;
};

bool HasEstimate(const Presenter* presenter)
{
    return presenter->PhaseSamples > 0 && presenter->PeriodSamples > 0;
}

// Whether the one sample the model took since its reset, beside the compositor's period, came from
// a refresh of the timing before a change: the statistics read right after a reset tell of the last
// refresh that showed a present, which can be older than the change that the reset follows (at a
// low rate, by up to a second). The time to the next sample is then at odds with the compositor's
// period.
bool AnchoredBeforeAChange(const Presenter* presenter, int64_t elapsed, uint32_t refreshes)
{
    return presenter->PeriodSamples == 1 && presenter->PhaseSamples == 1 &&
           AtOddsWithTheSeed(presenter->RefreshPeriod, elapsed, refreshes);
}

} // namespace

double PredictRefreshTime(Presenter* presenter, int32_t n)
{
    double period = 0.0;
    return PredictRefreshTime(presenter, n, period);
}

double PredictRefreshTime(Presenter* presenter, int32_t n, double& period)
{
    TimingLockGuard lock(presenter);
    period = std::numeric_limits<double>::quiet_NaN();
    if (!HasEstimate(presenter))
        return std::numeric_limits<double>::quiet_NaN();
    period = presenter->RefreshPeriod;
    return static_cast<double>(n) * presenter->RefreshPeriod + presenter->RefreshPhase;
}

int32_t RefreshUnderWay(Presenter* presenter, int64_t now)
{
    TimingLockGuard lock(presenter);
    if (!HasEstimate(presenter))
        return -1;
    return TruncateToIndex((static_cast<double>(now) - presenter->RefreshPhase) / presenter->RefreshPeriod);
}

void ResetTiming(Presenter* presenter)
{
    {
        // The lock is held across the compositor call.
        TimingLockGuard lock(presenter);
        presenter->RefreshPeriod = 0.0;
        presenter->PeriodSamples = 0;
        presenter->RefreshPhase = 0.0;
        presenter->PhaseSamples = 0;
        presenter->LastSyncTime = 0;
        presenter->BaseSyncRefreshCount = 0;
        presenter->LastSyncRefreshCount = 0;
        presenter->RefreshCountOffset = 0;
        DWM_TIMING_INFO timing{};
        timing.cbSize = sizeof(timing);
        if (SUCCEEDED(DwmGetCompositionTimingInfo(nullptr, &timing))) {
            presenter->PeriodSamples = 1;
            presenter->RefreshPeriod = static_cast<double>(timing.qpcRefreshPeriod);
        }
    }
    // A reset renumbers the refreshes; the count tells whoever holds a refresh index that it is stale.
    ++presenter->TimingResets;
}

void UpdateTiming(Presenter* presenter, const DXGI_FRAME_STATISTICS& statistics)
{
    if (statistics.PresentRefreshCount == 0 && statistics.SyncRefreshCount == 0)
        return;
    TimingLockGuard lock(presenter);
    if (statistics.PresentRefreshCount != 0)
        presenter->RefreshCountOffset = statistics.PresentRefreshCount - statistics.PresentCount;
    // A sample without a refresh count, or not newer than the last, brings no new refresh.
    if (statistics.SyncRefreshCount == 0 || statistics.SyncRefreshCount <= presenter->LastSyncRefreshCount)
        return;
    int64_t t = statistics.SyncQPCTime.QuadPart - GlobalClock.StartCount;
    if (presenter->LastSyncRefreshCount != 0) {
        uint32_t k = statistics.SyncRefreshCount - presenter->LastSyncRefreshCount;
        if (AnchoredBeforeAChange(presenter, t - presenter->LastSyncTime, k)) {
            // The model starts again from this sample, as after a reset: the refreshes are
            // numbered from it.
            presenter->PhaseSamples = 0;
            presenter->BaseSyncRefreshCount = 0;
            ++presenter->TimingResets;
        } else {
            double d = IntervalPerRefresh(t - presenter->LastSyncTime, k);
            presenter->PeriodSamples += 1;
            presenter->RefreshPeriod = FoldIntoMean(presenter->RefreshPeriod, presenter->PeriodSamples, d);
        }
    }
    presenter->LastSyncTime = t;
    presenter->LastSyncRefreshCount = statistics.SyncRefreshCount;
    if (presenter->BaseSyncRefreshCount == 0)
        presenter->BaseSyncRefreshCount = statistics.SyncRefreshCount;
    double n = static_cast<double>(statistics.SyncRefreshCount - presenter->BaseSyncRefreshCount);
    // The phase this sample gives: its time less the refreshes since the first sample.
    double phase = static_cast<double>(t) - n * presenter->RefreshPeriod;
    presenter->PhaseSamples += 1;
    presenter->RefreshPhase = FoldIntoMean(presenter->RefreshPhase, presenter->PhaseSamples, phase);
}

bool LastSyncRefresh(Presenter* presenter, int32_t& index, int64_t& time)
{
    TimingLockGuard lock(presenter);
    if (!HasEstimate(presenter) || presenter->LastSyncRefreshCount == 0)
        return false;
    index = static_cast<int32_t>(presenter->LastSyncRefreshCount - presenter->BaseSyncRefreshCount);
    time = presenter->LastSyncTime;
    return true;
}
