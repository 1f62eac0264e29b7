// The adaptive lead: the initial lead until a frame is measured, then the longest recent work, its
// ticks counted apart, and the jitter margin, never more than a refresh and the CPU's part.
#include "Lab/AdaptiveLead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double Refresh = 1000.0 / 144.0;

struct Frame {
    double AtMs;
    double CpuMs;
    double GpuMs;
};

struct LeadCase {
    const char* Name;
    std::vector<Frame> Frames;
    std::vector<double> ErrorsMs;
    double NowMs;
    double ExpectedMs;
    bool Fits;
};

void PrintTo(const LeadCase& c, std::ostream* out)
{
    *out << c.Name;
}

class LeadAfter : public testing::TestWithParam<LeadCase> {};

TEST_P(LeadAfter, Frames)
{
    const LeadCase& c = GetParam();
    AdaptiveLead lead(10.0);
    for (const Frame& frame : c.Frames)
        lead.AddWork(AdaptiveLead::Work{frame.AtMs, frame.CpuMs, frame.GpuMs, 0, 0.0});
    for (double error : c.ErrorsMs)
        lead.Jitter.AddError(error);
    AdaptiveLead::Timing timing{c.NowMs, Refresh, 2.0};
    double margin = c.Fits ? lead.Jitter.MarginMs(Refresh) : 0.0;
    AdaptiveLead::Estimate estimate = lead.At(timing);
    EXPECT_NEAR(estimate.LeadMs, c.ExpectedMs + margin, 1e-9);
    EXPECT_EQ(estimate.Fits, c.Fits);
}

constexpr double Window = AdaptiveLead::WorkWindowMs;
constexpr double CpuMargin = AdaptiveLead::CpuMarginMs;

// The expected lead is the work's; when it fits, the jitter margin is added to it.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeadAfter,
    testing::Values(
        LeadCase{"TheLongestWorkInTheWindow",
                 {{100.0, 0.04, 1.0}, {110.0, 0.05, 1.2}, {120.0, 0.03, 1.1}},
                 {},
                 130.0,
                 1.25,
                 true},
        LeadCase{"AFrameOutOfTheWindowNoLongerCounts",
                 {{100.0, 0.04, 3.0}, {100.0 + Window, 0.04, 1.0}},
                 {},
                 100.0 + Window + 1.0,
                 1.04,
                 true},
        LeadCase{
            "TheLastFrameWhenTheWindowHoldsNone", {{100.0, 0.04, 1.0}, {110.0, 0.06, 2.0}}, {}, 5000.0, 2.06, true},
        LeadCase{
            "TheWorkAndAMarginForThePredictionError", {{100.0, 0.04, 1.0}}, {0.1, -0.1, 0.1, -0.1}, 100.0, 1.04, true},
        LeadCase{"NeverMoreThanARefreshAndTheLongestCpuPart",
                 {{100.0, 0.04, 7.2}, {101.0, 0.08, 1.0}},
                 {},
                 102.0,
                 Refresh + 0.08 + CpuMargin,
                 false}),
    [](const testing::TestParamInfo<LeadCase>& info) { return std::string(info.param.Name); });

// Until a frame is measured the lead is the initial one, at most a refresh, taken to fit: a first
// frame aimed further would reach the screen a refresh before its target through a swap chain
// that holds nothing yet, and the next frame, aimed after that target, would leave a refresh
// without a new frame.
TEST(AdaptiveLead, TheInitialLeadAtMostARefreshUntilAFrameIsMeasured)
{
    AdaptiveLead lead(10.0);
    lead.Jitter.AddError(0.1);
    for (double refresh : {1000.0 / 60.0, Refresh}) {
        AdaptiveLead::Estimate estimate = lead.At(AdaptiveLead::Timing{0.0, refresh, 2.0});
        EXPECT_DOUBLE_EQ(estimate.LeadMs, std::min(10.0, refresh));
        EXPECT_DOUBLE_EQ(estimate.WorkMs, estimate.LeadMs);
        EXPECT_TRUE(estimate.Fits);
    }
}

// The ticks are counted apart: a refresh of 6.9 ms holds four ticks of 2 ms, each as long as the
// longest measured, whatever the frames in the window ran.
TEST(AdaptiveLead, CountsAsManyTicksAsARefreshHoldsAtTheLongestTicksCost)
{
    AdaptiveLead lead(10.0);
    lead.AddWork(AdaptiveLead::Work{100.0, 0.04, 1.0, 3, 0.015});
    lead.AddWork(AdaptiveLead::Work{110.0, 0.03, 1.0, 2, 0.012});
    AdaptiveLead::Timing timing{120.0, Refresh, 2.0};
    EXPECT_NEAR(lead.At(timing).LeadMs, 0.04 - 0.015 + 1.0 + 4 * 0.006, 1e-12);
}

} // namespace
