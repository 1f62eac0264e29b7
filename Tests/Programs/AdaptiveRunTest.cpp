// PlainpaneAdaptive, the lab's loop with one wait per frame and a measured lead, run as a user would
// on the machine in virtual time beside Plainpane4, the quickest to react of the ten, and beside
// PeerWaitable: what it drew and when its presents reached the screen are read from the trace.
#include "Tests/Programs/TraceFiles.h"
#include "Tests/Support/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

namespace {

// The first half second, in which the lead is still being measured, is left out.
constexpr double Settled = 0.5;
// Right goes down this many times, each at another phase of the refresh.
constexpr int Presses = 12;
constexpr double FirstPress = 1.0;
constexpr double PressSpacing = 0.3;
constexpr double PressLength = 0.1;

// The shared runner, with the script and the duration given among the settings.
TraceFiles RunTraced(const char* program, std::map<std::string, std::string> settings)
{
    std::string script = settings.at("SCRIPT");
    std::string duration = settings.at("DURATION");
    settings.erase("SCRIPT");
    settings.erase("DURATION");
    return ::RunTraced(PLAINPANE_PROGRAM_DIR, program, script, duration, std::move(settings));
}

std::vector<double> PressTimes(double refreshHz)
{
    std::vector<double> times;
    for (int k = 0; k < Presses; ++k)
        times.push_back(FirstPress + PressSpacing * k + k / (refreshHz * Presses));
    return times;
}

std::string PressScript(const std::vector<double>& presses)
{
    std::ostringstream script;
    script.precision(9);
    for (double at : presses)
        script << at << "s key Right down; " << at + PressLength << "s key Right up; ";
    return script.str();
}

// The refreshes after `from` that repeated a frame.
int Repeats(const TraceFiles& trace, double from)
{
    return static_cast<int>(std::count_if(trace.Refreshes.begin(), trace.Refreshes.end(),
                                          [from](const RefreshRow& r) { return r.Time >= from && !r.New; }));
}

// From a press to the first refresh whose drawn x differs from what was on screen at the press.
double FirstMotionMs(const TraceFiles& trace, double press)
{
    std::optional<float> before;
    for (const RefreshRow& refresh : trace.Refreshes) {
        if (refresh.Time <= press)
            before = refresh.ItemX;
        else if (refresh.ItemX && refresh.ItemX != before)
            return (refresh.Time - press) * 1000.0;
    }
    ADD_FAILURE() << "the press at " << press << " s never moved the picture";
    return 0.0;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

double MedianFirstMotionMs(const TraceFiles& trace, const std::vector<double>& presses)
{
    std::vector<double> latencies;
    for (double press : presses)
        latencies.push_back(FirstMotionMs(trace, press));
    return Median(latencies);
}

// The median time from a present call to the refresh that showed it, for presents between two
// times: the lead, less the time spent in it before the call.
double MedianMsUntilDisplayed(const TraceFiles& trace, double from, double to)
{
    std::vector<double> times;
    for (const PresentRow& present : trace.Presents)
        if (present.MsUntilDisplayed && present.Time >= from && present.Time < to)
            times.push_back(*present.MsUntilDisplayed);
    return Median(times);
}

struct Machine {
    int RefreshHz;
    int GpuMs;
};

void PrintTo(const Machine& machine, std::ostream* out)
{
    *out << machine.RefreshHz << " Hz, GPU " << machine.GpuMs << " ms";
}

class AdaptiveOn : public testing::TestWithParam<Machine> {};

// A lead shorter than the GPU's time would miss every refresh; one longer than it needs reacts
// later than it could.
TEST_P(AdaptiveOn, ShowsANewFrameAtEveryRefreshAndReactsSoonerThanTheFixedLead)
{
    const Machine& machine = GetParam();
    std::vector<double> presses = PressTimes(machine.RefreshHz);
    std::map<std::string, std::string> settings = {{"REFRESH_HZ", std::to_string(machine.RefreshHz)},
                                                   {"GPU_MS", std::to_string(machine.GpuMs)},
                                                   {"SCRIPT", PressScript(presses)},
                                                   {"DURATION", "5s"}};
    TraceFiles adaptive = RunTraced("PlainpaneAdaptive", settings);
    TraceFiles fixed = RunTraced("Plainpane4", settings);
    EXPECT_EQ(Repeats(adaptive, Settled), 0);
    EXPECT_LT(MedianFirstMotionMs(adaptive, presses), MedianFirstMotionMs(fixed, presses));
}

INSTANTIATE_TEST_SUITE_P(Machines, AdaptiveOn,
                         testing::Values(Machine{60, 1}, Machine{144, 1}, Machine{240, 1}, Machine{360, 1},
                                         Machine{60, 4}, Machine{144, 4}),
                         TestSupport::PrintedName());

// The median first motion of presses at `press` and after it at phases spread over a refresh,
// each in a run of its own on the machine `settings` describe, that ends soon after it.
double MedianFirstMotionMsOfRunsPressedAt(const char* program, int refreshHz, double press,
                                          std::map<std::string, std::string> settings = {})
{
    std::vector<double> latencies;
    settings["REFRESH_HZ"] = std::to_string(refreshHz);
    settings["DURATION"] = std::to_string(press + 0.2) + "s";
    for (int k = 0; k < Presses; ++k) {
        double at = press + k / (static_cast<double>(refreshHz) * Presses);
        settings["SCRIPT"] = PressScript({at});
        latencies.push_back(FirstMotionMs(RunTraced(program, settings), at));
    }
    return Median(latencies);
}

// The lead has settled within the first half second: at 240 Hz a lead still held up by the first
// frames reacts to a press at 0.8 s later than the loop on the waitable object, a settled one
// sooner.
TEST(PlainpaneAdaptive, HasSettledItsLeadWithinHalfASecond)
{
    EXPECT_LT(MedianFirstMotionMsOfRunsPressedAt("PlainpaneAdaptive", 240, 0.8),
              MedianFirstMotionMsOfRunsPressedAt("PeerWaitable", 240, 0.8));
}

// One frame whose GPU work runs long misses its refresh: the lead covers that frame's work at once,
// so that the frames after it all reach the screen, for as long as it is among the recent frames,
// and then comes back to what the frames need.
TEST(PlainpaneAdaptive, AfterALongFrameItsLeadCoversThatWorkForAWhileAndThenComesBack)
{
    constexpr double Stall = 1.5;
    TraceFiles trace = RunTraced("PlainpaneAdaptive",
                                 {{"REFRESH_HZ", "144"}, {"SCRIPT", "1.5s gpu-stall 4"}, {"DURATION", "3s"}});
    double before = MedianMsUntilDisplayed(trace, Stall - 0.5, Stall);
    double after = MedianMsUntilDisplayed(trace, Stall + 0.05, Stall + 0.2);
    double later = MedianMsUntilDisplayed(trace, Stall + 0.5, Stall + 1.0);
    EXPECT_EQ(Repeats(trace, Settled), 1);
    EXPECT_EQ(Repeats(trace, Stall + 0.05), 0);
    EXPECT_GT(after, before + 3.0);
    EXPECT_NEAR(later, before, 0.05);
}

// The first refresh that a frame reading the input at the last whole millisecond of the timer at
// or before the refresh less `workMs` could show after a press at `press`.
double LatestReachableRefresh(const TraceFiles& trace, double press, double workMs)
{
    for (const RefreshRow& refresh : trace.Refreshes)
        if (std::floor((refresh.Time - workMs / 1000.0) * 1000.0 + 1e-9) / 1000.0 >= press - 1e-12)
            return refresh.Time;
    ADD_FAILURE() << "no refresh after the press at " << press << " s";
    return 0.0;
}

// It waits for the last timer interrupt at which its work still fits before the refresh: every
// press shows at the first refresh whose work, read at a whole millisecond of the timer at or
// after the press, would still end before it. A work of the GPU's time and a tenth of a
// millisecond is more than the loop's own, less than a millisecond more.
TEST_P(AdaptiveOn, ReadsTheInputAtTheLastTimerInterruptItsWorkAllows)
{
    const Machine& machine = GetParam();
    std::vector<double> presses = PressTimes(machine.RefreshHz);
    TraceFiles trace = RunTraced("PlainpaneAdaptive", {{"REFRESH_HZ", std::to_string(machine.RefreshHz)},
                                                       {"GPU_MS", std::to_string(machine.GpuMs)},
                                                       {"SCRIPT", PressScript(presses)},
                                                       {"DURATION", "5s"}});
    for (double press : presses)
        EXPECT_LE(FirstMotionMs(trace, press),
                  (LatestReachableRefresh(trace, press, machine.GpuMs + 0.1) - press) * 1000.0 + 1e-6)
            << "the press at " << press << " s";
}

// Work that nearly fills a refresh: the GPU can start only at the refresh that frees the swap
// chain, and the frame is ready for it, every refresh.
TEST(PlainpaneAdaptive, ShowsEveryRefreshWithGpuWorkOfNearlyARefresh)
{
    TraceFiles trace = RunTraced("PlainpaneAdaptive",
                                 {{"REFRESH_HZ", "144"}, {"GPU_MS", "6.9"}, {"SCRIPT", ""}, {"DURATION", "3s"}});
    EXPECT_EQ(Repeats(trace, Settled), 0);
}

// The GPU time steps up from 1 to 4 ms and back: the frame that first takes the longer time misses
// its refresh, the lead covers it from the next frame on; after the step down the lead comes back
// within the quarter second of frames it covers.
TEST(PlainpaneAdaptive, FollowsAStepOfTheGpuTimeUpAndDown)
{
    TraceFiles trace = RunTraced("PlainpaneAdaptive",
                                 {{"REFRESH_HZ", "144"}, {"SCRIPT", "2s gpu-ms 4; 3s gpu-ms 1"}, {"DURATION", "4s"}});
    int repeatsAfterUp = Repeats(trace, 2.0) - Repeats(trace, 3.0);
    EXPECT_LE(repeatsAfterUp, 1);
    EXPECT_EQ(Repeats(trace, 3.0), 0);
    double before = MedianMsUntilDisplayed(trace, 1.5, 2.0);
    double up = MedianMsUntilDisplayed(trace, 2.5, 3.0);
    double down = MedianMsUntilDisplayed(trace, 3.5, 4.0);
    EXPECT_GT(up, before + 2.5);
    EXPECT_NEAR(down, before, 0.05);
}

// At 240 Hz, 4 ms of GPU work nearly fills a refresh: the deadline comes just after the refresh
// that shows the last frame and frees the buffer this one draws into, and the timer's last
// interrupt before it up to a millisecond earlier. The frame wakes at the swap chain's signal at
// that refresh instead, and reads the input then: a press after the timer's last whole millisecond
// before that refresh shows at the refresh after it, which the timer's wake would have missed.
TEST(PlainpaneAdaptive, ReadsTheInputAtTheRefreshThatFreesItsBufferWhenTheTimerWouldWakeItEarlier)
{
    constexpr double Refresh = 1.0 / 240.0;
    constexpr double CsvMicrosecond = 0.001; // the trace's times are rounded to microseconds
    std::vector<double> presses;
    std::vector<double> freeing;
    for (int k = 0; k < Presses; ++k) {
        // A refresh that falls at least a tenth of a millisecond after a whole one, and a press
        // 50 us after that millisecond.
        double refresh = std::ceil((FirstPress + PressSpacing * k) / Refresh) * Refresh;
        while (refresh * 1000.0 - std::floor(refresh * 1000.0) < 0.1)
            refresh += Refresh;
        freeing.push_back(refresh);
        presses.push_back(std::floor(refresh * 1000.0) / 1000.0 + 0.00005);
    }
    TraceFiles trace = RunTraced(
        "PlainpaneAdaptive",
        {{"REFRESH_HZ", "240"}, {"GPU_MS", "4"}, {"SCRIPT", PressScript(presses)}, {"DURATION", "5s"}});
    EXPECT_EQ(Repeats(trace, Settled), 0);
    for (size_t k = 0; k < presses.size(); ++k)
        EXPECT_LE(FirstMotionMs(trace, presses[k]), (freeing[k] + Refresh - presses[k]) * 1000.0 + CsvMicrosecond)
            << "the press at " << presses[k] << " s";
}

// The program stalls just after a present, until after that frame's refresh: the wait that then
// sees the frame's GPU work done returns after the refresh, though the work ended before it and
// the frame was shown on time, as on a loaded machine whose scheduler runs the program late. Taken
// for a late frame, it would send the next frame a refresh further and leave one without a new
// frame. At 60 Hz a frame presents about 2 ms before its refresh; each stall begins 1 to 1.5 ms
// before one.
TEST(PlainpaneAdaptive, AWaitThatReturnsLateDoesNotTakeAFrameShownOnTimeForALateOne)
{
    TraceFiles trace = RunTraced("PlainpaneAdaptive", {{"SCRIPT", "1.9985s stall 2; 2.499s stall 2; 2.9988s stall 2"},
                                                       {"DURATION", "3.5s"}});
    EXPECT_EQ(Repeats(trace, Settled), 0);
}

class AdaptiveWithJitterOnSeed : public testing::TestWithParam<int> {};

// With vblank jitter the frames made before the timing model settles reach the screen a refresh
// late whatever the lead; taken for misses of the measured lead, they held it near a refresh for
// as long as they stayed among its samples, on some machines' random choices and not others.
TEST_P(AdaptiveWithJitterOnSeed, ReactsSoonerThanTheWaitableLoop)
{
    std::map<std::string, std::string> machine = {{"JITTER_US", "100"}, {"SEED", std::to_string(GetParam())}};
    EXPECT_LT(MedianFirstMotionMsOfRunsPressedAt("PlainpaneAdaptive", 144, 1.0001, machine),
              MedianFirstMotionMsOfRunsPressedAt("PeerWaitable", 144, 1.0001, machine));
}

INSTANTIATE_TEST_SUITE_P(Seeds, AdaptiveWithJitterOnSeed, testing::Values(2, 3, 4),
                         [](const testing::TestParamInfo<int>& info) { return "Seed" + std::to_string(info.param); });

} // namespace
