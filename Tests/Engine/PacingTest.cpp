// The whole program's pacing on the simulated machine, in virtual time: steady state at the
// common rates with and without jitter, changes of rate, a late present that reaches the screen
// before its replacement, and a storm of resizes. A frame counts when it reaches the screen with
// its drawing; the presents of creation and of resizes draw nothing.
#include "Engine/Presentation/Presenter.h"
#include "Engine/Renderer/Renderer.h"
#include "Simulator/Display/System.h"
#include "Simulator/Win32/KernelObject.h"
#include "Tests/Engine/MachineFixture.h"
#include "Tests/Engine/PacingTrace.h"

#include <dxgi1_6.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

class Pacing : public MachineFixture {
protected:
    void StartProgramMachine(double seconds, std::map<std::string, std::string> settings)
    {
        settings["DISPLAY"] = "headless";
        settings["DURATION"] = std::to_string(seconds) + "s";
        ASSERT_NO_FATAL_FAILURE(StartMachine(settings));
    }
    // The whole program for `seconds` of machine time; the machine then closes its window.
    void RunProgramFor(double seconds, std::map<std::string, std::string> settings)
    {
        ASSERT_NO_FATAL_FAILURE(StartProgramMachine(seconds, std::move(settings)));
        ASSERT_EQ(RunProgram(), 0);
    }

    const Sim::Trace& Trace() { return Session().Trace(); }
    std::vector<uint64_t> Stale(double from, double to = 1e9)
    {
        return RefreshesWithoutANewFrame(Trace(), from, to, Showing::DrawnFrame);
    }
    // Presents after `from` that a restart discarded before they reached the screen.
    size_t DiscardedAfter(double from)
    {
        size_t discarded = 0;
        for (const Sim::PresentRecord& present : Trace().Presents())
            discarded += present.Discarded && Sim::ToSeconds(present.CallTime - Sim::BootCount) >= from;
        return discarded;
    }
};

struct SteadyCase {
    const char* RefreshHz;
    const char* JitterUs;
};

void PrintTo(const SteadyCase& c, std::ostream* out)
{
    *out << c.RefreshHz << " Hz, jitter " << c.JitterUs << " us";
}

class SteadyPacing : public Pacing, public testing::WithParamInterface<SteadyCase> {};

// After the first half second of a ten-second run every refresh shows a new frame, and nothing is
// refused or thrown away.
TEST_P(SteadyPacing, ShowsANewFrameAtEveryRefresh)
{
    ASSERT_NO_FATAL_FAILURE(
        RunProgramFor(10, {{"REFRESH_HZ", GetParam().RefreshHz}, {"JITTER_US", GetParam().JitterUs}}));
    EXPECT_GE(RefreshesBetween(Trace(), 0.5), static_cast<size_t>(9.4 * std::stod(GetParam().RefreshHz)));
    EXPECT_EQ(Stale(0.5), std::vector<uint64_t>{});
    EXPECT_EQ(Trace().Refused(), 0u);
    EXPECT_EQ(DiscardedAfter(0.5), 0u);
}

INSTANTIATE_TEST_SUITE_P(RatesAndJitter, SteadyPacing,
                         testing::Values(SteadyCase{"59.94", "0"}, SteadyCase{"60", "0"}, SteadyCase{"144", "0"},
                                         SteadyCase{"59.94", "100"}, SteadyCase{"60", "100"}, SteadyCase{"144", "100"}),
                         [](const testing::TestParamInfo<SteadyCase>& info) {
                             std::string name = std::string(info.param.RefreshHz) + "Hz_" + info.param.JitterUs + "us";
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

// 60 Hz, then 144 Hz from 2 s, then 59.94 Hz from 5 s (each change just after a refresh). Each
// change rebuilds the model, and within half a second every refresh shows a new frame again.
TEST_F(Pacing, RecoversWithinHalfASecondOfEveryChangeOfRate)
{
    ASSERT_NO_FATAL_FAILURE(RunProgramFor(8, {{"SCRIPT", "2001ms refresh 144; 5001ms refresh 59.94"}}));
    EXPECT_EQ(Stale(0.5, 2.0), std::vector<uint64_t>{});
    EXPECT_EQ(Stale(2.5, 5.0), std::vector<uint64_t>{});
    EXPECT_EQ(Stale(5.5), std::vector<uint64_t>{});
    EXPECT_EQ(Trace().Refused(), 0u);
}

struct ChangeBack {
    const char* Name;
    const char* LowHz;
    double At; // seconds
    const char* Hz;
};

void PrintTo(const ChangeBack& change, std::ostream* out)
{
    *out << change.Name;
}

class AfterALowRate : public Pacing, public testing::WithParamInterface<ChangeBack> {};

// A display under 2 Hz from 1 s, then at a rate of its own: a frame at the low rate waits for its
// ticks for most of a second, and the model's first sample after the change can come from the low
// rate's last refresh, whose grid the new refreshes need not continue. From half a second after the
// change every refresh shows a new frame.
TEST_P(AfterALowRate, EveryRefreshShowsANewFrameWithinHalfASecondOfTheChange)
{
    const ChangeBack& change = GetParam();
    std::string script = std::string("1s refresh ") + change.LowHz + "; " + std::to_string(change.At) + "s refresh " +
                         change.Hz;
    ASSERT_NO_FATAL_FAILURE(RunProgramFor(change.At + 3.0, {{"SCRIPT", script}}));
    EXPECT_GE(RefreshesBetween(Trace(), change.At + 0.5), static_cast<size_t>(2.5 * std::stod(change.Hz)));
    EXPECT_EQ(Stale(change.At + 0.5), std::vector<uint64_t>{});
}

INSTANTIATE_TEST_SUITE_P(Rates, AfterALowRate,
                         testing::Values(
                             // At a refresh of the low rate: the new refreshes continue its grid.
                             ChangeBack{"From1HzTo60Hz", "1", 4.0, "60"}, ChangeBack{"From1HzTo1_5Hz", "1", 4.0, "1.5"},
                             // More than a new period after the low rate's last refresh: the new ones start a grid of
                             // their own.
                             ChangeBack{"From1HzTo144Hz", "1", 4.31, "144"}, ChangeBack{"From1HzTo4Hz", "1", 4.5, "4"},
                             ChangeBack{"From1HzTo10Hz", "1", 4.77, "10"},
                             ChangeBack{"From1_9HzTo10Hz", "1.9", 4.0, "10"}),
                         [](const testing::TestParamInfo<ChangeBack>& info) { return std::string(info.param.Name); });

// One second in, the CPU is held up for 17 ms right after the swap chain has taken a present:
// the present reaches the screen during the stall, and its Present call returns after the refresh
// it aimed at, late. The next frame replaces it with a restarting present, after it was shown.
// Afterwards every frame still waits for the swap chain, and no present is refused.
TEST_F(Pacing, ALatePresentShownBeforeItsReplacementLeavesEveryLaterFrameWaiting)
{
    ASSERT_NO_FATAL_FAILURE(StartProgramMachine(3, {}));
    Sim::Machine& machine = Session().Machine();
    // From the first refresh after 1 s, the machine looks every microsecond for the next present
    // (for at most a refresh) and stalls the call after it.
    size_t presentsSeen = 0;
    int looks = 0;
    std::function<void()> look = [&] {
        if (Trace().Presents().size() > presentsSeen)
            machine.Stall(Sim::FromMilliseconds(17));
        else if (++looks < 20000)
            machine.Schedule(machine.Now() + Sim::TicksPerMicrosecond, look);
    };
    // At every refresh after that, the signals the frame-latency object holds beyond those the
    // program is owed: a signal too many, and the waits no longer wait for the screen.
    int64_t signalsTooMany = 0;
    Session().Display().Screen.Observe([&](const Sim::RefreshRecord& refresh, const Display::Screen&) {
        if (refresh.Time - Sim::BootCount < Sim::TicksPerSecond)
            return;
        if (!presentsSeen) {
            presentsSeen = Trace().Presents().size();
            machine.Schedule(machine.Now() + Sim::TicksPerMicrosecond, look);
        }
        const Presenter& presenter = *GlobalRenderer->Presenter;
        int64_t held =
            Session().Win32().Handles.FindAs<Win32::Semaphore>(presenter.FrameLatencyWaitable)->CurrentCount();
        signalsTooMany = std::max(signalsTooMany, held - presenter.PendingWaits);
    });
    ASSERT_EQ(RunProgram(), 0);
    EXPECT_LE(signalsTooMany, 0);

    const auto& presents = Trace().Presents();
    size_t restart = 0;
    for (size_t i = 1; i < presents.size() && !restart; ++i)
        if (presents[i].Flags & DXGI_PRESENT_RESTART)
            restart = i;
    ASSERT_NE(restart, 0u) << "no present was replaced";
    const Sim::PresentRecord& late = presents[restart - 1];
    ASSERT_TRUE(late.ShownAt);
    ASSERT_LT(late.ShownTime, presents[restart].CallTime) << "the late present was not shown before its replacement";

    EXPECT_EQ(Trace().Refused(), 0u);
    EXPECT_EQ(PresentsThatDidNotWait(Trace(), restart + 1), std::vector<size_t>{});
    double restartedAt = Sim::ToSeconds(presents[restart].CallTime - Sim::BootCount);
    EXPECT_EQ(Stale(restartedAt + 0.1), std::vector<uint64_t>{});
}

// A size change every 7 ms for a second, from 1 s on, lands inside every wait of the program: its
// tick waits, the wait for the GPU, for the frame-latency object, the sleep of a frame that cannot
// be executed, and the resize's own. No validation rule is broken (the machine would end the run),
// and from half a second after the storm every refresh shows a new frame.
TEST_F(Pacing, AStormOfResizesEndsWithANewFrameAtEveryRefresh)
{
    std::string script;
    for (int k = 0; k < 143; ++k)
        script += std::to_string(1000 + 7 * k) + "ms resize " + std::to_string(400 + 8 * (k % 13)) + " " +
                  std::to_string(300 + 5 * (k % 7)) + ";";
    ASSERT_NO_FATAL_FAILURE(RunProgramFor(3, {{"SCRIPT", script}}));
    EXPECT_EQ(Stale(2.5), std::vector<uint64_t>{});
    EXPECT_EQ(Trace().Refused(), 0u);
}

struct FreezeCase {
    const char* Name;
    const char* Script;
    const char* Fail; // PLAINPANE_SIM_FAIL, or empty
    double FaultAt;   // seconds
};

void PrintTo(const FreezeCase& c, std::ostream* out)
{
    *out << c.Name;
}

// Faults that once left the screen frozen until a later fault or for good: within half a second
// of each, every refresh shows a new frame again, and the run ends as it should.
class FreezeAfterFault : public Pacing, public testing::WithParamInterface<FreezeCase> {};

TEST_P(FreezeAfterFault, EndsWithinHalfASecond)
{
    std::map<std::string, std::string> settings{{"SCRIPT", GetParam().Script}};
    if (*GetParam().Fail)
        settings["FAIL"] = GetParam().Fail;
    ASSERT_NO_FATAL_FAILURE(RunProgramFor(GetParam().FaultAt + 2, settings));
    EXPECT_EQ(Stale(GetParam().FaultAt + 0.5), std::vector<uint64_t>{});
    EXPECT_LE(Trace().Figures().LongestWithoutNewFrame, Sim::TicksPerSecond / 2);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FreezeAfterFault,
    testing::Values(
        // A resize 1 ms after a change of rate: the resize's present rebuilds the timing model
        // inside the wait for a tick of the frame whose target was chosen in the old numbering.
        FreezeCase{"RateChangeThenResizeInsideAFrame", "2.019s refresh 144; 2.020s resize 600 600", "", 2.02},
        // The resize's closing present is refused after it took the owed wait.
        FreezeCase{"RefusedClosingPresentOfAResize", "2s resize 600 600; 2s refuse-presents 1", "", 2.0},
        // The resize fails part-way; it is tried again without another size change.
        FreezeCase{"FailedResizeBuffers", "2s resize 300 300", "ResizeBuffers#1", 2.0},
        FreezeCase{"FailedGetBuffer", "2s resize 300 300", "GetBuffer#3", 2.0},
        FreezeCase{"FailedGetBufferOfTheSecondBuffer", "2s resize 300 300", "GetBuffer#4", 2.0},
        // Reading the statistics fails once after a present the swap chain took.
        FreezeCase{"FailedFrameStatistics", "", "GetFrameStatistics#120", 2.0}),
    [](const testing::TestParamInfo<FreezeCase>& info) { return std::string(info.param.Name); });

} // namespace
