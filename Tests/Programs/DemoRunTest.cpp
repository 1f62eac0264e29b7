// The ten programs run as a user would, on the machine in virtual time, steered by the script; what
// they drew is read from the trace: the item of every refresh's frame.
#include "Tests/Programs/TraceFiles.h"
#include "Tests/Support/CaseName.h"
#include "Tests/Support/Programs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <utility>

namespace {

struct Program {
    const char* Name;
    double PeriodMs;
    bool Interpolated;
    float Step() const { return static_cast<float>(PeriodMs) * 0.001f; }
};

const Program Programs[] = {
    {"Plainpane200", 200.0, true},        {"Plainpane200Raw", 200.0, false}, {"Plainpane16", 1000.0 / 60.0, true},
    {"Plainpane100", 100.0, true},        {"Plainpane4", 4.0, true},         {"Plainpane5Raw", 5.0, false},
    {"Plainpane50", 50.0, true},          {"Plainpane10", 10.0, true},       {"Plainpane100Raw", 100.0, false},
    {"Plainpane33", 1000.0 / 30.0, true},
};

// The table is the build's list of the ten, in its order: each program is run with its constants.
TEST(TheTen, AreTheBuildsTen)
{
    std::vector<std::string> named;
    for (const Program& program : Programs)
        named.push_back(program.Name);
    EXPECT_EQ(named, TestSupport::TheTenPrograms());
}

void PrintTo(const Program& program, std::ostream* out)
{
    *out << program.Name;
}

// Runs a program with a script for `duration`, tracing; fails the test unless it ended with 0.
TraceFiles RunTraced(const char* program, const std::string& script, const std::string& duration,
                     std::map<std::string, std::string> settings = {})
{
    return ::RunTraced(PLAINPANE_PROGRAM_DIR, program, script, duration, std::move(settings));
}

// The drawn x of the refreshes between two times, in order.
std::vector<float> DrawnX(const TraceFiles& trace, double from, double to)
{
    std::vector<float> xs;
    for (const RefreshRow& refresh : trace.Refreshes)
        if (refresh.Time >= from && refresh.Time < to && refresh.ItemX)
            xs.push_back(*refresh.ItemX);
    return xs;
}

float LastDrawnX(const TraceFiles& trace, double before)
{
    std::vector<float> xs = DrawnX(trace, 0.0, before);
    return xs.empty() ? std::nanf("") : xs.back();
}

class EveryProgram : public testing::TestWithParam<Program> {};

TEST_P(EveryProgram, MovesOneUnitWhileRightIsHeldForASecond)
{
    const Program& program = GetParam();
    TraceFiles trace = RunTraced(program.Name, "1s key Right down; 2s key Right up", "3s");
    float moved = LastDrawnX(trace, 3.0) - LastDrawnX(trace, 1.0);
    EXPECT_NEAR(moved, 1.0f, program.Step() * 1.01f);
}

// Minimized twice and restored twice, as a user does with the caption's button and the taskbar:
// each change resizes the swap chain (whose closing present draws nothing), no validation rule is
// broken (the run ends with 0), and from half a second after each restore every refresh shows a
// newly drawn frame.
TEST_P(EveryProgram, ComesBackFromBeingMinimizedTwice)
{
    TraceFiles trace = RunTraced(GetParam().Name, "1s minimize; 1.6s restore; 2.4s minimize; 3s restore", "4.5s");
    for (double at : {1.0, 1.6, 2.4, 3.0}) {
        bool resized = std::any_of(trace.Refreshes.begin(), trace.Refreshes.end(), [at](const RefreshRow& refresh) {
            return refresh.Time > at && refresh.Time < at + 0.25 && refresh.New && !refresh.ItemX;
        });
        EXPECT_TRUE(resized) << "no resize reached the screen after " << at << " s";
    }
    size_t checked = 0;
    for (const RefreshRow& refresh : trace.Refreshes) {
        if ((refresh.Time < 2.1 || refresh.Time >= 2.4) && refresh.Time < 3.5)
            continue;
        ++checked;
        EXPECT_TRUE(refresh.New && refresh.ItemX) << "refresh at " << refresh.Time << " s shows no new frame";
    }
    EXPECT_GT(checked, 60u);
}

INSTANTIATE_TEST_SUITE_P(Programs, EveryProgram, testing::ValuesIn(Programs), TestSupport::PrintedName());

class RawPrograms : public testing::TestWithParam<Program> {};

// Without interpolation a frame shows the state its last tick left: every drawn x is the sum of a
// whole number of steps, summed in single precision as the ticks sum them.
TEST_P(RawPrograms, DrawOnlyTheStateOfTicks)
{
    const Program& program = GetParam();
    TraceFiles trace = RunTraced(program.Name, "500ms key Right down", "2s");
    std::set<float> tickPositions;
    float sum = 0.0f;
    for (int n = 0; n <= 2000; ++n, sum += program.Step())
        tickPositions.insert(sum);
    int changes = 0;
    float previous = 0.0f;
    for (float x : DrawnX(trace, 0.0, 2.0)) {
        EXPECT_TRUE(tickPositions.contains(x)) << x;
        changes += x != previous;
        previous = x;
    }
    EXPECT_GT(changes, 0);
}

INSTANTIATE_TEST_SUITE_P(Programs, RawPrograms, testing::Values(Programs[1], Programs[5], Programs[8]),
                         TestSupport::PrintedName());

// The standard deviation of the per-refresh change of the drawn x, relative to its mean.
double MotionError(const std::vector<float>& xs, double& meanChange)
{
    std::vector<double> changes;
    for (size_t i = 1; i < xs.size(); ++i)
        changes.push_back(static_cast<double>(xs[i]) - xs[i - 1]);
    meanChange = std::accumulate(changes.begin(), changes.end(), 0.0) / static_cast<double>(changes.size());
    double variance = 0.0;
    for (double change : changes)
        variance += (change - meanChange) * (change - meanChange);
    return std::sqrt(variance / static_cast<double>(changes.size())) / std::abs(meanChange);
}

class LongTicks : public testing::TestWithParam<Program> {};

// Most frames run no tick, yet the drawn position moves at every refresh, evenly.
TEST_P(LongTicks, InterpolateToARiseAtEveryRefresh)
{
    const Program& program = GetParam();
    TraceFiles trace = RunTraced(program.Name, "1s key Right down", "3s");
    // From once the press has shown (one tick and the lead time later) to the end.
    std::vector<float> xs = DrawnX(trace, 1.0 + program.PeriodMs / 1000.0 + 0.05, 3.0);
    ASSERT_GT(xs.size(), 60u);
    for (size_t i = 1; i < xs.size(); ++i)
        EXPECT_GT(xs[i], xs[i - 1]) << "refresh " << i;
    double meanChange = 0.0;
    EXPECT_LT(MotionError(xs, meanChange), 0.01);
    EXPECT_NEAR(meanChange, 1.0 / 60.0, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Programs, LongTicks, testing::Values(Programs[0], Programs[3], Programs[6], Programs[9]),
                         TestSupport::PrintedName());

class ShortTicks : public testing::TestWithParam<Program> {};

TEST_P(ShortTicks, RunSeveralTicksPerFrame)
{
    const Program& program = GetParam();
    TraceFiles trace = RunTraced(program.Name, "1s key Right down", "2s");
    std::vector<float> xs = DrawnX(trace, 1.2, 2.0);
    double meanChange = 0.0;
    MotionError(xs, meanChange);
    EXPECT_GT(meanChange / program.Step(), 1.5);
}

INSTANTIATE_TEST_SUITE_P(Programs, ShortTicks, testing::Values(Programs[4], Programs[5], Programs[7]),
                         TestSupport::PrintedName());

// A second's stall: the next frame runs every overdue tick, about 250 of them, and pacing recovers.
TEST(Plainpane4, CatchesUpAfterAStallAndRecovers)
{
    TraceFiles trace = RunTraced("Plainpane4", "1s key Right down; 2s stall 1000", "5s");
    // The first new frame after the stall: a second of ticks at 4 ms, 0.004 each, plus one frame's
    // worth of motion.
    auto first = std::find_if(trace.Refreshes.begin(), trace.Refreshes.end(),
                              [](const RefreshRow& refresh) { return refresh.Time > 2.02 && refresh.New; });
    ASSERT_NE(first, trace.Refreshes.end());
    EXPECT_GE(first->Time, 3.0);
    float before = *(first - 1)->ItemX;
    EXPECT_NEAR(*first->ItemX - before, 1.0f + 1.0f / 60.0f, 0.01f);
    for (const RefreshRow& refresh : trace.Refreshes) {
        if (refresh.Time > 3.5) {
            EXPECT_TRUE(refresh.New) << "refresh at " << refresh.Time;
        }
    }
}

struct LongStall {
    const char* Program;
    int StallMs;
};

void PrintTo(const LongStall& stall, std::ostream* out)
{
    *out << stall.Program << "_" << stall.StallMs << "ms";
}

class AfterALongStall : public testing::TestWithParam<LongStall> {};

// Right held for the whole stall and a second either side: the overdue ticks, each costing a few
// microseconds of platform calls, are caught up in full however many there are, and the quad ends
// where the held key took it, one unit a second.
TEST_P(AfterALongStall, CatchesUpEveryTick)
{
    const LongStall& stall = GetParam();
    double seconds = 0.001 * stall.StallMs;
    std::string script = "1s key Right down; 2s stall " + std::to_string(stall.StallMs) + "; " +
                         std::to_string(seconds + 3.0) + "s key Right up";
    TraceFiles trace = RunTraced(stall.Program, script, std::to_string(seconds + 4.0) + "s");
    const Program* program = std::find_if(std::begin(Programs), std::end(Programs),
                                          [&](const Program& p) { return std::string(p.Name) == stall.Program; });
    EXPECT_NEAR(LastDrawnX(trace, seconds + 4.0), static_cast<float>(seconds + 2.0), 1.01f * program->Step());
}

// The most ticks each of these short-tick programs catches up is more than a tick period's worth of
// their cost.
INSTANTIATE_TEST_SUITE_P(Stalls, AfterALongStall,
                         testing::Values(LongStall{"Plainpane4", 5000}, LongStall{"Plainpane5Raw", 5000},
                                         LongStall{"Plainpane10", 20000}, LongStall{"Plainpane16", 60000}),
                         [](const testing::TestParamInfo<LongStall>& info) {
                             return std::string(info.param.Program) + "_" + std::to_string(info.param.StallMs) + "ms";
                         });

// A program under load, and the most refreshes in a row it may go without a new frame from 1 s on.
struct Load {
    const char* Name;
    const char* Program;
    std::map<std::string, std::string> Settings;
    int MostRefreshesWithoutANewFrame;
};

void PrintTo(const Load& load, std::ostream* out)
{
    *out << load.Name;
}

// The longest run of refreshes after `from` that showed no new frame.
int LongestStaleRun(const TraceFiles& trace, double from)
{
    int longest = 0;
    int run = 0;
    for (const RefreshRow& refresh : trace.Refreshes) {
        if (refresh.Time < from)
            continue;
        run = refresh.New ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return longest;
}

class UnderLoad : public testing::TestWithParam<Load> {};

// GPU work near a refresh long, vblank jitter and slow platform calls make presents return late,
// and the next frame is meant to replace them with a restarting present: no frame may draw into the
// buffer on screen (the machine would end the run). A CPU slower than the display, its frames too late for
// the next refresh, gets a new frame mostly every second or third refresh (a fourth while it tries
// to aim nearer again); ticks that cost more than their period are given up instead of being caught
// up for ever, so the simulation runs slower than the clock but runs. Every run ends with 0.
TEST_P(UnderLoad, EndsWellWithANewFrameEveryFewRefreshes)
{
    const Load& load = GetParam();
    TraceFiles trace = RunTraced(load.Program, "1s key Right down", "4s", load.Settings);
    ASSERT_FALSE(trace.Refreshes.empty());
    EXPECT_LE(LongestStaleRun(trace, 1.0), load.MostRefreshesWithoutANewFrame);
    // The picture still moves: the key held from 1 s shows.
    EXPECT_GT(LastDrawnX(trace, 4.0), LastDrawnX(trace, 1.0) + 0.25f);
}

INSTANTIATE_TEST_SUITE_P(Loads, UnderLoad,
                         testing::Values(Load{"Plainpane5Raw_Gpu10", "Plainpane5Raw", {{"GPU_MS", "10"}}, 1},
                                         Load{"Plainpane50_Gpu15", "Plainpane50", {{"GPU_MS", "15"}}, 1},
                                         Load{"Plainpane10_Gpu15", "Plainpane10", {{"GPU_MS", "15"}}, 1},
                                         Load{"Plainpane16_Calls300", "Plainpane16", {{"CALL_US", "300"}}, 2},
                                         Load{"Plainpane16_Calls400", "Plainpane16", {{"CALL_US", "400"}}, 3},
                                         Load{"Plainpane4_Calls600", "Plainpane4", {{"CALL_US", "600"}}, 3},
                                         Load{"Plainpane16_Jitter5000_Calls350",
                                              "Plainpane16",
                                              {{"JITTER_US", "5000"}, {"CALL_US", "350"}},
                                              3}),
                         [](const testing::TestParamInfo<Load>& info) { return std::string(info.param.Name); });

// A program under CPU load, and the least share of the refreshes from 1 s on that must show a new
// frame.
struct FullRate {
    const char* Name;
    const char* Program;
    const char* RefreshHz;
    const char* CallUs;
    double Share;
};

void PrintTo(const FullRate& load, std::ostream* out)
{
    *out << load.Name;
}

class UnderCpuLoad : public testing::TestWithParam<FullRate> {};

// At least `share` of the refreshes from 1 s on show a new frame.
void ExpectNewFramesFromOneSecond(const TraceFiles& trace, double share)
{
    size_t after = 0;
    size_t fresh = 0;
    for (const RefreshRow& refresh : trace.Refreshes) {
        after += refresh.Time >= 1.0;
        fresh += refresh.Time >= 1.0 && refresh.New;
    }
    ASSERT_GT(after, 0u);
    EXPECT_GE(static_cast<double>(fresh) / static_cast<double>(after), share) << fresh << " of " << after;
}

// A frame's platform calls leave it presenting late in the refresh before its target, or after it:
// its present, or its GPU work, comes too late for the vblank, and the present is shown a refresh
// late, at the very refresh the next frame aims at. Frames then aim a refresh further and show at
// nearly every refresh, instead of settling into every other one; no frame draws into the buffer
// on screen (the machine would end the run).
TEST_P(UnderCpuLoad, ShowsANewFrameAtNearlyEveryRefresh)
{
    const FullRate& load = GetParam();
    TraceFiles trace = RunTraced(load.Program, "", "5s", {{"REFRESH_HZ", load.RefreshHz}, {"CALL_US", load.CallUs}});
    ExpectNewFramesFromOneSecond(trace, load.Share);
}

INSTANTIATE_TEST_SUITE_P(Loads, UnderCpuLoad,
                         testing::Values(FullRate{"Plainpane4_240Hz_Calls80", "Plainpane4", "240", "80", 0.97},
                                         FullRate{"Plainpane5Raw_240Hz_Calls80", "Plainpane5Raw", "240", "80", 0.97},
                                         FullRate{"Plainpane10_240Hz_Calls85", "Plainpane10", "240", "85", 0.97},
                                         FullRate{"Plainpane16_360Hz_Calls50", "Plainpane16", "360", "50", 0.97},
                                         // The present itself returns after the refresh it aims at.
                                         FullRate{"Plainpane16_60Hz_Calls300", "Plainpane16", "60", "300", 0.93},
                                         FullRate{"Plainpane10_60Hz_Calls300", "Plainpane10", "60", "300", 0.93},
                                         FullRate{"Plainpane16_144Hz_Calls150", "Plainpane16", "144", "150", 0.88}),
                         [](const testing::TestParamInfo<FullRate>& info) { return std::string(info.param.Name); });

// A program whose ticks are far apart, its frames made with slow platform calls, vblank jitter and
// GPU work at 144 Hz, and the least share of the refreshes from 1 s on that must show a new frame.
struct SlowFrames {
    const char* Name;
    const char* Program;
    std::map<std::string, std::string> Settings;
    double Share;
};

void PrintTo(const SlowFrames& load, std::ostream* out)
{
    *out << load.Name;
}

class UnderSlowFrames : public testing::TestWithParam<SlowFrames> {};

// With 20 ms of GPU work a frame waits for the GPU's work on the one before and then needs a few
// refreshes of platform calls: aimed too near, every other frame comes too late for its refresh and
// is dropped, and the one after it, made with the GPU idle, is in time, so that the drops are never
// two in a row. With the calls alone, a present whose own calls, once the swap chain is ready for
// it, take a good part of a refresh returns after its refresh, although its frame came in time,
// and the next frame loses its refresh to it. Frames aim further instead and show every frame the
// CPU and the GPU can make between them.
TEST_P(UnderSlowFrames, ShowEveryFrameTheyCanMake)
{
    std::map<std::string, std::string> settings = GetParam().Settings;
    settings["REFRESH_HZ"] = "144";
    TraceFiles trace = RunTraced(GetParam().Program, "", "5s", settings);
    ExpectNewFramesFromOneSecond(trace, GetParam().Share);
}

const std::map<std::string, std::string> GpuWorkAndCalls = {{"GPU_MS", "20"},
                                                            {"JITTER_US", "3000"},
                                                            {"CALL_US", "400"}};
const std::map<std::string, std::string> SlowCalls = {{"JITTER_US", "3000"}, {"CALL_US", "400"}};
const std::map<std::string, std::string> SlowerCalls = {{"GPU_MS", "10"}, {"JITTER_US", "3000"}, {"CALL_US", "1000"}};

INSTANTIATE_TEST_SUITE_P(Loads, UnderSlowFrames,
                         testing::Values(SlowFrames{"Plainpane200_Gpu20", "Plainpane200", GpuWorkAndCalls, 0.17},
                                         SlowFrames{"Plainpane100_Gpu20", "Plainpane100", GpuWorkAndCalls, 0.17},
                                         SlowFrames{"Plainpane50_Gpu20", "Plainpane50", GpuWorkAndCalls, 0.17},
                                         SlowFrames{"Plainpane200_Calls400", "Plainpane200", SlowCalls, 0.33},
                                         SlowFrames{"Plainpane100_Calls400", "Plainpane100", SlowCalls, 0.33},
                                         SlowFrames{"Plainpane200_Calls1000", "Plainpane200", SlowerCalls, 0.12}),
                         [](const testing::TestParamInfo<SlowFrames>& info) { return std::string(info.param.Name); });

// A 1 Hz display changes to 60 Hz while the timing model is being rebuilt, so that one of the
// model's samples spans both rates and its estimates move far without a reset: the refreshes are
// renumbered under the last present's target. A frame aimed after that target would wait for ticks
// until a refresh far in the future, and the program would not end when its window is closed.
TEST(Plainpane16, ARenumberingOfTheRefreshesUnderTheLastTargetEndsWell)
{
    TraceFiles trace = RunTraced("Plainpane16", "1s refresh 1; 3s refresh 60", "5s",
                                 {{"REFRESH_HZ", "1"}, {"CALL_US", "300"}});
    size_t after = 0;
    size_t fresh = 0;
    for (const RefreshRow& refresh : trace.Refreshes) {
        after += refresh.Time >= 3.5;
        fresh += refresh.Time >= 3.5 && refresh.New;
    }
    EXPECT_GE(after, 80u);
    EXPECT_GE(fresh, after / 2);
}

TEST(Plainpane16, OpposingKeysCancelAndDiagonalsCombine)
{
    TraceFiles opposed = RunTraced("Plainpane16", "500ms key Left down; 500ms key Right down", "1500ms");
    for (float x : DrawnX(opposed, 0.0, 1.5))
        EXPECT_EQ(x, 0.0f);
    TraceFiles diagonal = RunTraced("Plainpane16", "500ms key Left down; 500ms key Up down", "1500ms");
    int moved = 0;
    for (const RefreshRow& refresh : diagonal.Refreshes) {
        if (!refresh.ItemX || !refresh.ItemY)
            continue;
        EXPECT_EQ(*refresh.ItemY, -*refresh.ItemX);
        moved += *refresh.ItemY > 0.0f;
    }
    EXPECT_GT(moved, 30);
}

TEST(Plainpane16, WritesTheSameTraceEveryTime)
{
    std::map<std::string, std::string> settings = {{"JITTER_US", "100"}, {"SEED", "7"}};
    const std::string script = "300ms key Right down; 700ms resize 640 480; 900ms key Up down; 1200ms key Right up";
    TraceFiles first = RunTraced("Plainpane16", script, "2s", settings);
    TraceFiles second = RunTraced("Plainpane16", script, "2s", settings);
    EXPECT_GT(first.Refreshes.size(), 100u);
    EXPECT_EQ(first.PresentsText, second.PresentsText);
    EXPECT_EQ(first.RefreshesText, second.RefreshesText);
}

} // namespace
