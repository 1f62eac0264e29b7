// The jitter margin: none without prediction errors; otherwise the least slack whose expected loss,
// the chance of a miss times the refresh, is within the bound, so a longer refresh keeps more; the
// misses that really come correct the error taken, and misses as many as expected keep it.
#include "Lab/JitterMargin.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

JitterMargin WithErrors(double errorMs)
{
    JitterMargin margin;
    for (int k = 0; k < JitterMargin::ErrorCapacity; ++k)
        margin.AddError(k % 2 == 0 ? errorMs : -errorMs);
    return margin;
}

struct MarginCase {
    double RefreshMs;
    double ErrorMs;
    double ExpectedMs; // from a table of the normal distribution
};

void PrintTo(const MarginCase& c, std::ostream* out)
{
    *out << c.RefreshMs << " ms refresh, " << c.ErrorMs << " ms error";
}

class MarginAt : public testing::TestWithParam<MarginCase> {};

TEST_P(MarginAt, IsTheLeastSlackWhoseExpectedLossIsWithinTheBound)
{
    const MarginCase& c = GetParam();
    JitterMargin margin = WithErrors(c.ErrorMs);
    double kept = margin.MarginMs(c.RefreshMs);
    EXPECT_NEAR(kept, c.ExpectedMs, 0.002);
    EXPECT_LE(margin.MissChance(kept) * c.RefreshMs, JitterMargin::MaxExpectedLossMs);
    EXPECT_GT(margin.MissChance(kept - 0.001) * c.RefreshMs, JitterMargin::MaxExpectedLossMs);
}

INSTANTIATE_TEST_SUITE_P(Cases, MarginAt,
                         testing::Values(MarginCase{1000.0 / 60.0, 0.1, 0.291}, MarginCase{1000.0 / 144.0, 0.1, 0.263},
                                         MarginCase{1000.0 / 360.0, 0.1, 0.230},
                                         MarginCase{1000.0 / 360.0, 0.05, 0.115}));

TEST(JitterMargin, NoneWithoutPredictionErrorsOrWhenEvenNoSlackIsRiskEnough)
{
    EXPECT_EQ(JitterMargin().MarginMs(16.7), 0.0);
    EXPECT_EQ(WithErrors(0.1).MarginMs(0.01), 0.0) << "half a chance of a 10 us refresh is within the bound";
}

TEST(JitterMargin, AMissMoreThanExpectedRaisesTheErrorTakenAndExpectedMissesKeepIt)
{
    JitterMargin margin = WithErrors(0.1);
    EXPECT_NEAR(margin.ErrorMs(), 0.1, 1e-12);
    margin.AddJudgement(0.3, true);
    double raised = margin.ErrorMs();
    EXPECT_GT(raised, 0.1);
    double chance = margin.MissChance(0.2);
    auto frames = static_cast<int>(std::lround(1.0 / chance));
    for (int k = 1; k < frames; ++k)
        margin.AddJudgement(0.2, false);
    margin.AddJudgement(0.2, true);
    EXPECT_NEAR(margin.ErrorMs(), raised, 0.002) << "frames that miss as often as expected leave it";
}

TEST(JitterMargin, TheCorrectionStaysWithinItsBounds)
{
    JitterMargin margin = WithErrors(0.1);
    for (int k = 0; k < 1000; ++k)
        margin.AddJudgement(5.0, true);
    EXPECT_DOUBLE_EQ(margin.Correction(), JitterMargin::MaxCorrection);
    for (int k = 0; k < 100000; ++k)
        margin.AddJudgement(-1.0, false);
    EXPECT_DOUBLE_EQ(margin.Correction(), JitterMargin::MinCorrection);
}

} // namespace
