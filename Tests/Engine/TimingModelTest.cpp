// The display timing model's arithmetic, with the numbers worked out by hand.
#include "Engine/Platform/Clock.h"
#include "Engine/Presentation/Presenter.h"
#include "Engine/Presentation/TimingModel.h"
#include "Engine/Renderer/Renderer.h"
#include "Tests/Engine/MachineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

DXGI_FRAME_STATISTICS Sample(UINT presentCount, UINT presentRefreshCount, UINT syncRefreshCount, LONGLONG syncTime)
{
    DXGI_FRAME_STATISTICS statistics{};
    statistics.PresentCount = presentCount;
    statistics.PresentRefreshCount = presentRefreshCount;
    statistics.SyncRefreshCount = syncRefreshCount;
    statistics.SyncQPCTime.QuadPart = syncTime;
    return statistics;
}

class TimingModel : public MachineFixture {
protected:
    void SetUp() override
    {
        StartMachine({});
        GlobalClock.StartCount = 0; // counter values are then times
    }
    // What a reset leaves when the compositor reports a period of 166,667 ticks.
    void Seed()
    {
        presenter.PeriodSamples = 1;
        presenter.RefreshPeriod = 166667.0;
    }
    Presenter presenter;
};

TEST_F(TimingModel, PredictsNothingWithoutSamples)
{
    for (int n : {-5, 0, 3, 1000000})
        EXPECT_TRUE(std::isnan(PredictRefreshTime(&presenter, n)));
    EXPECT_EQ(RefreshUnderWay(&presenter, 123456), -1);
}

TEST_F(TimingModel, SeededPeriodAloneIsNoEstimate)
{
    Seed();
    EXPECT_TRUE(std::isnan(PredictRefreshTime(&presenter, 3)));
}

TEST_F(TimingModel, FirstSampleGivesThePhaseAndTheSecondRefinesBoth)
{
    Seed();
    UpdateTiming(&presenter, Sample(1, 1000, 1000, 5'000'000));
    EXPECT_EQ(presenter.BaseSyncRefreshCount, 1000u);
    EXPECT_EQ(presenter.PeriodSamples, 1);
    EXPECT_DOUBLE_EQ(presenter.RefreshPhase, 5'000'000.0);
    EXPECT_DOUBLE_EQ(PredictRefreshTime(&presenter, 3), 5'500'001.0);

    // Two refreshes later: the period sample is the mean time per refresh since the last sample.
    UpdateTiming(&presenter, Sample(2, 1002, 1002, 5'333'400));
    EXPECT_DOUBLE_EQ(presenter.RefreshPeriod, 166'683.5);
    EXPECT_DOUBLE_EQ(presenter.RefreshPhase, 5'000'016.5);
    EXPECT_DOUBLE_EQ(PredictRefreshTime(&presenter, 4), 5'666'750.5);
    EXPECT_DOUBLE_EQ(PredictRefreshTime(&presenter, -2), 5'000'016.5 - 2 * 166'683.5);
    EXPECT_EQ(RefreshUnderWay(&presenter, 5'666'750), 3);
}

TEST_F(TimingModel, RepeatedSampleOnlyUpdatesTheOffset)
{
    Seed();
    UpdateTiming(&presenter, Sample(1, 1000, 1000, 5'000'000));
    UpdateTiming(&presenter, Sample(2, 1002, 1002, 5'333'400));
    UpdateTiming(&presenter, Sample(3, 1002, 1002, 9'999'999));
    EXPECT_EQ(presenter.RefreshCountOffset, 999u);
    EXPECT_EQ(presenter.PeriodSamples, 2);
    EXPECT_EQ(presenter.PhaseSamples, 2);
    EXPECT_DOUBLE_EQ(presenter.RefreshPhase, 5'000'016.5);
}

TEST_F(TimingModel, ZeroCountsChangeNothing)
{
    Seed();
    UpdateTiming(&presenter, Sample(0, 0, 0, 7'000'000));
    EXPECT_EQ(presenter.PhaseSamples, 0);
    EXPECT_EQ(presenter.RefreshCountOffset, 0u);
    EXPECT_EQ(presenter.LastSyncTime, 0);
}

TEST_F(TimingModel, ResetSeedsThePeriodFromTheCompositor)
{
    UpdateTiming(&presenter, Sample(1, 1000, 1000, 5'000'000));
    ResetTiming(&presenter);
    EXPECT_EQ(presenter.PeriodSamples, 1);
    EXPECT_EQ(presenter.PhaseSamples, 0);
    EXPECT_EQ(presenter.BaseSyncRefreshCount, 0u);
    EXPECT_NEAR(presenter.RefreshPeriod, 10'000'000.0 / 60.0, 1.0);
}

// The first sample after a reset came from a refresh of the timing before a change of rate (the
// statistics read right after a reset tell of the last refresh that showed a present): the time to
// the next sample is far from the compositor's period, and the model starts again from that one,
// counting it as a reset, instead of folding a period that spans both timings into its mean.
TEST_F(TimingModel, StartsAgainFromTheSecondSampleWhenTheFirstCameFromTheTimingBeforeAChange)
{
    Seed();
    UpdateTiming(&presenter, Sample(1, 1000, 1000, 5'000'000));
    UpdateTiming(&presenter, Sample(2, 1002, 1002, 9'000'000));
    EXPECT_EQ(presenter.TimingResets, 1u);
    EXPECT_EQ(presenter.BaseSyncRefreshCount, 1002u);
    EXPECT_EQ(presenter.PeriodSamples, 1);
    EXPECT_EQ(presenter.PhaseSamples, 1);
    EXPECT_DOUBLE_EQ(PredictRefreshTime(&presenter, 3), 9'500'001.0);

    // The next sample, a refresh later, refines both as usual.
    UpdateTiming(&presenter, Sample(3, 1003, 1003, 9'166'700));
    EXPECT_EQ(presenter.TimingResets, 1u);
    EXPECT_DOUBLE_EQ(presenter.RefreshPeriod, 166'683.5);
    EXPECT_DOUBLE_EQ(presenter.RefreshPhase, (9'000'000.0 + 9'166'700.0 - 166'683.5) / 2);
}

struct SecondSample {
    const char* Name;
    LONGLONG Time; // of the sample two refreshes after the first, at 5,000,000
    bool StartsAgain;
};

void PrintTo(const SecondSample& sample, std::ostream* out)
{
    *out << sample.Name;
}

class TimingModelSecondSample : public TimingModel, public testing::WithParamInterface<SecondSample> {};

// Two refreshes of the compositor's period are 333,334 ticks; a quarter of one is 41,666.75.
TEST_P(TimingModelSecondSample, StartsAgainOnlyWhenFarFromTheCompositorsPeriod)
{
    Seed();
    UpdateTiming(&presenter, Sample(1, 1000, 1000, 5'000'000));
    UpdateTiming(&presenter, Sample(2, 1002, 1002, GetParam().Time));
    EXPECT_EQ(presenter.TimingResets, GetParam().StartsAgain ? 1u : 0u);
    EXPECT_EQ(presenter.PeriodSamples, GetParam().StartsAgain ? 1 : 2);
    EXPECT_EQ(presenter.BaseSyncRefreshCount, GetParam().StartsAgain ? 1002u : 1000u);
}

INSTANTIATE_TEST_SUITE_P(Table, TimingModelSecondSample,
                         testing::Values(SecondSample{"OnThePeriod", 5'333'334, false},
                                         SecondSample{"JustWithinLater", 5'375'000, false},
                                         SecondSample{"JustBeyondLater", 5'375'001, true},
                                         SecondSample{"JustWithinSooner", 5'291'668, false},
                                         SecondSample{"JustBeyondSooner", 5'291'667, true},
                                         SecondSample{"ASecondLater", 6'000'000, true}),
                         [](const testing::TestParamInfo<SecondSample>& info) { return std::string(info.param.Name); });

// Only the first period after a reset is checked: later ones are folded into the mean whatever
// they are, as every sample is.
TEST_F(TimingModel, FoldsAFarPeriodOnceTheModelHasOne)
{
    Seed();
    UpdateTiming(&presenter, Sample(1, 1000, 1000, 5'000'000));
    UpdateTiming(&presenter, Sample(2, 1001, 1001, 5'166'667));
    UpdateTiming(&presenter, Sample(3, 1002, 1002, 5'666'667));
    EXPECT_EQ(presenter.TimingResets, 0u);
    EXPECT_EQ(presenter.PeriodSamples, 3);
    EXPECT_DOUBLE_EQ(presenter.RefreshPeriod, (166'667.0 + 166'667.0 + 500'000.0) / 3);
}

class TimingModelWithoutCompositor : public MachineFixture {};

// Without the compositor's period, the first period sample comes from the second statistics.
TEST_F(TimingModelWithoutCompositor, TakesThePeriodFromTheSecondSample)
{
    StartMachine({{"FAIL", "DwmGetCompositionTimingInfo"}});
    GlobalClock.StartCount = 0;
    Presenter presenter;
    ResetTiming(&presenter);
    EXPECT_EQ(presenter.PeriodSamples, 0);
    UpdateTiming(&presenter, Sample(1, 1000, 1000, 5'000'000));
    EXPECT_TRUE(std::isnan(PredictRefreshTime(&presenter, 1)));
    UpdateTiming(&presenter, Sample(2, 1001, 1001, 5'166'700));
    EXPECT_EQ(presenter.PeriodSamples, 1);
    EXPECT_DOUBLE_EQ(presenter.RefreshPeriod, 166'700.0);
    // Both phase samples put refresh 0 at 5,000,000.
    EXPECT_DOUBLE_EQ(PredictRefreshTime(&presenter, 1), (5'000'000.0 + 5'000'000.0) / 2 + 166'700.0);
}

} // namespace
