// The measured lead from a run of frame times and refresh-prediction errors: the initial lead
// until there are samples, then at once what they ask for, a high percentile of the frames' times plus a margin that grows with the
// errors, at once higher after a miss and slowly lower, within its bounds.
#include "Engine/Presentation/MeasuredLead.h"
#include "Tests/Support/CaseName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Frames {
    double WorkMs;
    bool Missed;
    int Count;
};

struct LeadCase {
    const char* Name;
    double InitialMs;
    double RefreshMs;
    std::vector<double> ErrorsMs; // fed before the frames
    std::vector<Frames> Run;
    double ExpectedMs;
};

void PrintTo(const LeadCase& lead, std::ostream* out)
{
    *out << lead.Name;
}

class MeasuredLeadAfter : public testing::TestWithParam<LeadCase> {};

TEST_P(MeasuredLeadAfter, Frames)
{
    const LeadCase& c = GetParam();
    MeasuredLead lead(c.InitialMs);
    for (double error : c.ErrorsMs)
        lead.AddRefreshError(error);
    for (const Frames& frames : c.Run)
        for (int k = 0; k < frames.Count; ++k)
            lead.AddFrame(frames.WorkMs, frames.Missed, c.RefreshMs);
    EXPECT_NEAR(lead.LeadMs(), c.ExpectedMs, 1e-9);
}

constexpr double Margin = MeasuredLead::BaseMarginMs;
constexpr double Step = MeasuredLead::MissStepMs;
constexpr int Window = MeasuredLead::SampleWindow;
constexpr int Few = MeasuredLead::MinSamples;
constexpr double Hz144 = 1000.0 / 144.0;
// At 100 Hz a half-life of the excess is a whole number of frames.
constexpr double Hz100 = 10.0;
constexpr int HalfLife = static_cast<int>(MeasuredLead::ShrinkHalfLifeMs / Hz100);

std::vector<double> Alternating(double error, int count)
{
    std::vector<double> errors;
    for (int k = 0; k < count; ++k)
        errors.push_back(k % 2 == 0 ? error : -error);
    return errors;
}

std::vector<double> Then(std::vector<double> first, const std::vector<double>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The excess over the target left after `frames` shrinking frames at `refreshMs`.
double Shrunk(double excess, int frames, double refreshMs)
{
    return excess * std::exp2(-frames * refreshMs / MeasuredLead::ShrinkHalfLifeMs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeasuredLeadAfter,
    testing::Values(
        LeadCase{"KeepsTheInitialLeadUntilItHasSamples", 10.0, Hz144, {}, {{2.0, false, Few - 1}}, 10.0},
        LeadCase{"RisesAtOnceToWhatTheSamplesAskFor", 1.5, Hz144, {}, {{2.0, false, Few}}, 2.0 + Margin},
        LeadCase{"LeavesTheInitialLeadAtOnceForTheFirstTarget", 10.0, Hz100, {}, {{2.0, false, Few}}, 2.0 + Margin},
        LeadCase{"RisesFromTheInitialLeadAfterAMissBeforeTheFirstTarget",
                 10.0,
                 Hz100,
                 {},
                 {{2.0, false, Few - 1}, {2.0, true, 1}},
                 10.0 + Step},
        LeadCase{"ComesDownSlowlyFromTheInitialLeadOnceAMissRaisedIt",
                 10.0,
                 Hz100,
                 {},
                 {{2.0, false, Few - 1}, {2.0, true, 1}, {2.0, false, HalfLife}},
                 2.0 + Margin + Shrunk(10.0 + Step - 2.0 - Margin, HalfLife, Hz100)},
        LeadCase{"LeavesOutTheLongestOneInAHundred",
                 1.0,
                 Hz144,
                 {},
                 {{2.0, false, Window - 2}, {5.0, false, 2}},
                 2.0 + Margin},
        LeadCase{
            "CoversMoreThanOneInAHundred", 1.0, Hz144, {}, {{2.0, false, Window - 3}, {5.0, false, 3}}, 5.0 + Margin},
        LeadCase{"AddsFourTimesTheErrorsRootMeanSquare",
                 1.0,
                 Hz144,
                 Alternating(0.1, MeasuredLead::ErrorWindow),
                 {{2.0, false, Few}},
                 2.0 + Margin + MeasuredLead::JitterMargins * 0.1},
        LeadCase{"ForgetsErrorsOutsideTheirWindow",
                 1.0,
                 Hz144,
                 Then(Alternating(1.0, MeasuredLead::ErrorWindow), Alternating(0.1, MeasuredLead::ErrorWindow)),
                 {{2.0, false, Few}},
                 2.0 + Margin + MeasuredLead::JitterMargins * 0.1},
        LeadCase{"GrowsPastWhatAMissedFrameTook", 1.0, Hz144, {}, {{2.0, false, 20}, {3.0, true, 1}}, 3.0 + Margin},
        LeadCase{"GrowsByAStepAfterAMissItDidNotCause",
                 1.0,
                 Hz144,
                 {},
                 {{2.0, false, 20}, {1.0, true, 1}},
                 2.0 + Margin + Step},
        LeadCase{"StaysUpWhileTheMissIsInTheWindow",
                 1.0,
                 Hz144,
                 {},
                 {{2.0, false, 20}, {3.0, true, 1}, {2.0, false, Window - 1}},
                 3.0 + Margin},
        LeadCase{"ComesDownSlowlyOnceTheMissHasLeftTheWindow",
                 1.0,
                 Hz100,
                 {},
                 {{2.0, false, 20}, {3.0, true, 1}, {2.0, false, Window - 1 + HalfLife}},
                 2.0 + Margin + Shrunk(1.0, HalfLife, Hz100)},
        LeadCase{"NeverFallsBelowAMillisecond", 10.0, Hz144, {}, {{0.1, false, Window}}, MeasuredLead::MinLeadMs},
        LeadCase{"NeverRisesPastARefreshAndATickWaitsOvershoot",
                 1.0,
                 Hz144,
                 {},
                 {{20.0, true, Few}},
                 Hz144 + MeasuredLead::TickWaitOvershootMs}),
    TestSupport::PrintedName());

} // namespace
