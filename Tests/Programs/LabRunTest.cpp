// The lab's peer programs run as a user would, on the machine in virtual time: how long a press of
// Right takes to move the picture, whether every refresh shows a new frame, and how deep each
// loop's queue of presents is. Figures are in refreshes, so that each loop's class shows at any rate.
#include "Tests/Programs/TraceFiles.h"
#include "Tests/Support/Programs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int Presses = 12;          // spread over one refresh
constexpr double FirstPress = 1.0;   // seconds
constexpr double PressApart = 0.3;   // seconds, plus a twelfth of a refresh each
constexpr double PressHeld = 0.1;    // seconds
constexpr double SettledAfter = 0.5; // seconds: from then on every refresh shows a new frame

struct Peer {
    const char* Name;
    // The median first-motion latency and the median time from a Present call to its refresh, in
    // refreshes.
    double LatencyFrom, LatencyTo;
    double QueuedFrom, QueuedTo;
};

// A loop that queues three frames reads its input three refreshes before the first of them can be
// shown, and the key waits half a refresh on average for the read; one behind the waitable object
// reads it a refresh before. PeerVsync draws into buffers that earlier presents still queue or show
// (two buffers, three presents queued, nothing on the platform holding its GPU work back), which the
// machine flags: it runs with the rule reported instead of ending the run (its settings in
// cmake/Programs.cmake, which every run takes).
const Peer Peers[] = {
    {"PeerVsync", 4.0, 5.0, 3.5, 4.1},
    {"PeerWaitable", 1.0, 2.0, 0.9, 1.1},
    {"PeerAccumulator", 1.0, 2.0, 0.9, 1.1},
};

// Every program of the lab is measured: a peer here, or PlainpaneAdaptive, whose own test is
// AdaptiveRunTest.
TEST(LabPrograms, EachIsMeasuredHereOrInItsOwnTest)
{
    std::vector<std::string> measured = {"PlainpaneAdaptive"};
    for (const Peer& peer : Peers)
        measured.push_back(peer.Name);
    std::vector<std::string> lab = TestSupport::LabPrograms();
    std::sort(measured.begin(), measured.end());
    std::sort(lab.begin(), lab.end());
    EXPECT_EQ(measured, lab);
}

struct Case {
    Peer Loop;
    int RefreshHz;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.Loop.Name << " at " << c.RefreshHz << " Hz";
}

std::vector<double> PressTimes(double period)
{
    std::vector<double> times;
    for (int i = 0; i < Presses; ++i)
        times.push_back(FirstPress + i * PressApart + i * period / Presses);
    return times;
}

std::string PressScript(const std::vector<double>& times)
{
    std::string script;
    for (double t : times)
        script += std::to_string(t) + "s key Right down; " + std::to_string(t + PressHeld) + "s key Right up; ";
    return script;
}

// From the key going down to the first refresh whose drawn x differs from the one drawn then.
double FirstMotion(const TraceFiles& trace, double down)
{
    std::optional<float> before;
    for (const RefreshRow& refresh : trace.Refreshes) {
        if (!refresh.ItemX)
            continue;
        if (refresh.Time <= down)
            before = refresh.ItemX;
        else if (before && *refresh.ItemX != *before)
            return refresh.Time - down;
    }
    ADD_FAILURE() << "the press at " << down << " s never moved the picture";
    return NAN;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

class PeerLoops : public testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        const Case& c = GetParam();
        Period = 1.0 / c.RefreshHz;
        std::map<std::string, std::string> settings = {{"REFRESH_HZ", std::to_string(c.RefreshHz)}};
        Times = PressTimes(Period);
        Trace = RunTraced(PLAINPANE_PROGRAM_DIR, c.Loop.Name, PressScript(Times), "5s", settings);
    }
    double Period = 0.0;
    std::vector<double> Times;
    TraceFiles Trace;
};

TEST_P(PeerLoops, FirstMotionTakesTheirLoopsNumberOfRefreshes)
{
    std::vector<double> latencies;
    for (double down : Times)
        latencies.push_back(FirstMotion(Trace, down) / Period);
    double median = Median(latencies);
    EXPECT_GE(median, GetParam().Loop.LatencyFrom);
    EXPECT_LE(median, GetParam().Loop.LatencyTo);
}

TEST_P(PeerLoops, EveryRefreshAfterHalfASecondShowsANewFrame)
{
    size_t refreshes = 0;
    for (const RefreshRow& refresh : Trace.Refreshes) {
        if (refresh.Time < SettledAfter)
            continue;
        ++refreshes;
        EXPECT_TRUE(refresh.New) << "refresh " << refresh.Refresh << " at " << refresh.Time << " s";
    }
    EXPECT_GT(refreshes, 4.0 / Period);
}

// How many presents wait ahead of each, from the median time from a Present call to its refresh:
// behind the waitable object one refresh, none ahead; PeerVsync's call waits a refresh for the
// first of three queued presents to be shown, then two more are shown before its own: four.
TEST_P(PeerLoops, PresentsQueueAsDeepAsTheirSwapChainLets)
{
    std::vector<double> untilShown;
    for (const PresentRow& present : Trace.Presents)
        if (present.Time > SettledAfter && present.MsUntilDisplayed)
            untilShown.push_back(*present.MsUntilDisplayed / 1000.0 / Period);
    ASSERT_FALSE(untilShown.empty());
    double median = Median(untilShown);
    EXPECT_GE(median, GetParam().Loop.QueuedFrom);
    EXPECT_LE(median, GetParam().Loop.QueuedTo);
}

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (const Peer& peer : Peers)
        for (int hz : {60, 144, 240})
            cases.push_back(Case{peer, hz});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Lab, PeerLoops, testing::ValuesIn(Cases()), [](const testing::TestParamInfo<Case>& info) {
    return std::string(info.param.Loop.Name) + std::to_string(info.param.RefreshHz) + "Hz";
});

// A resize dispatched inside the wait for the frame-latency object takes the signal that wait is
// owed, before its closing present; with that present refused, nothing is queued and nothing
// signals the object again. The peers behind the object draw on all the same.
struct RefusedResize {
    const char* Program;
    const char* When;
    const char* Script;
};

void PrintTo(const RefusedResize& run, std::ostream* out)
{
    *out << run.Program << ", a resize " << run.When << " whose present is refused";
}

std::vector<RefusedResize> RefusedResizes()
{
    const std::pair<const char*, const char*> whens[] = {
        {"between two refreshes", "1.005s resize 640 480; 1.005s refuse-presents 1"},
        {"during a GPU stall", "1s gpu-stall 100; 1.05s resize 640 480; 1.06s refuse-presents 1"},
        {"just after a change of rate", "1s refresh 75; 1.001s resize 640 480; 1.001s refuse-presents 1"},
    };
    std::vector<RefusedResize> runs;
    for (const char* program : {"PeerWaitable", "PeerAccumulator"})
        for (const auto& [when, script] : whens)
            runs.push_back({program, when, script});
    return runs;
}

class PeersBehindTheObject : public testing::TestWithParam<RefusedResize> {};

// Half a second after the last fault, every refresh shows a new frame again.
TEST_P(PeersBehindTheObject, DrawOnAfterAResizeWhosePresentIsRefused)
{
    constexpr double FaultsOver = 1.1; // seconds: the GPU stall's end
    TraceFiles trace = RunTraced(PLAINPANE_PROGRAM_DIR, GetParam().Program, GetParam().Script, "3s");
    size_t refreshes = 0;
    for (const RefreshRow& refresh : trace.Refreshes) {
        if (refresh.Time < FaultsOver + SettledAfter)
            continue;
        ++refreshes;
        EXPECT_TRUE(refresh.New) << "refresh " << refresh.Refresh << " at " << refresh.Time << " s";
    }
    EXPECT_GT(refreshes, 0u);
}

INSTANTIATE_TEST_SUITE_P(Lab, PeersBehindTheObject, testing::ValuesIn(RefusedResizes()));

} // namespace
