// The whole program under a seeded random mix of faults, in virtual time: changes of rate (also to
// the rate already set), resizes and moves, some in the same frame as a change of rate, refused
// presents during a resize, CPU and GPU stalls, failing reads of the frame statistics, a
// minimise and its restore, and a WM_QUIT posted while the program waits; under load, also GPU
// time longer than a refresh and longer stalls. Once the faults are over, the screen never goes more
// than half a second without a new frame, and the run ends with 0. Built once per program.
//
// A failure names its seed and the run as a command line. PLAINPANE_FAULT_MIX_SEEDS (seeds
// separated by commas) replaces the seeds below, to replay one:
//     PLAINPANE_FAULT_MIX_SEEDS=17 ./FaultMixPlainpane16
#include "Engine/Presentation/Presenter.h"
#include "Engine/Renderer/Renderer.h"
#include "Simulator/Display/System.h"
#include "Simulator/Win32/KernelObject.h"
#include "Tests/Engine/MachineFixture.h"
#include "Tests/Engine/PacingTrace.h"
#include "Tests/Support/Programs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr const char* Program = PLAINPANE_PROGRAM_NAME;

// The faults begin between 1 s and at most 3 s; the run goes on for this long after the last is
// over.
constexpr double FaultsFrom = 1.0;
constexpr double LongestFaultStretch = 2.0;
constexpr double QuietTail = 2.0;
// The stretch the faults of a run begin in is drawn in steps of this, from the shortest.
constexpr double ShortestFaultStretch = 0.3;
constexpr double FaultStretchStep = 0.1;
// The rule: after the faults, never longer than this without a new frame.
constexpr double LongestWithoutANewFrame = 0.5;

// Load: faults that leave the GPU or the CPU busy for longer than a refresh.
enum class Mix { Light, UnderLoad };

struct FaultRun {
    std::map<std::string, std::string> Settings; // without their prefix; SCRIPT among them
    double FirstFaultAt = 0.0;                   // seconds: when the first fault begins
    double LastFaultAt = 0.0;                    // seconds: when the last fault begins
    double FaultsEnd = 0.0;                      // seconds: when the last fault is over
    double Duration = 0.0;
    std::optional<double> QuitAt; // a post-quit 0 ends the run there

    // The run as a command line, to replay it outside the test.
    std::string CommandLine() const
    {
        std::string line = "PLAINPANE_SIM_CLOCK=virtual";
        for (const auto& [name, value] : Settings)
            line += " PLAINPANE_SIM_" + name + "=\"" + value + "\"";
        return line + " ./" + Program;
    }
};

// Draws a run from a seed. Integer draws only, so that a seed means the same run everywhere.
class FaultGenerator {
public:
    FaultGenerator(uint64_t seed, Mix mix) : Random(seed), Load(mix == Mix::UnderLoad) {}

    FaultRun Draw()
    {
        double stretch = ShortestFaultStretch + FaultStretchStep * static_cast<double>(Below(StretchSteps));
        int faults = 3 + static_cast<int>(Below(10));
        double at = FaultsFrom;
        Run.FirstFaultAt = LongestFaultStretch + FaultsFrom;
        for (int n = 0; n < faults; ++n) {
            at += stretch / faults * static_cast<double>(Below(200)) / 100.0;
            at = std::min(at, FaultsFrom + stretch);
            AddFault(at);
            Run.FirstFaultAt = std::min(Run.FirstFaultAt, at);
            Run.LastFaultAt = at;
        }
        if (Load)
            Run.Settings["GPU_MS"] = std::to_string(17 + Below(20)); // longer than a 60 Hz refresh
        if (!FailingCalls.empty())
            Run.Settings["FAIL"] = FailingCalls;
        Run.Duration = Run.FaultsEnd + QuietTail;
        if (Below(4) == 0) {
            Run.QuitAt = Run.FaultsEnd + 1.0 + 0.001 * static_cast<double>(Below(1000));
            // Not a fault: the stretch checked after the faults ends with it.
            AddToScript(*Run.QuitAt, "post-quit 0");
        }
        Run.Settings["SCRIPT"] = Script;
        Run.Settings["DURATION"] = Milliseconds(Run.Duration);
        Run.Settings["DISPLAY"] = "headless";
        return Run;
    }

private:
    // The stretches from the shortest to the longest, a step apart.
    static constexpr uint64_t StretchSteps = static_cast<uint64_t>((LongestFaultStretch - ShortestFaultStretch) /
                                                                       FaultStretchStep +
                                                                   0.5) +
                                             1;

    uint64_t Below(uint64_t n) { return Random() % n; }

    static std::string Milliseconds(double seconds)
    {
        return std::to_string(static_cast<long long>(seconds * 1000.0 + 0.5)) + "ms";
    }
    void AddToScript(double seconds, const std::string& command)
    {
        Script += (Script.empty() ? "" : "; ") + Milliseconds(seconds) + " " + command;
    }
    // A fault at `seconds` whose effect lasts `lasts` seconds.
    void Add(double seconds, const std::string& command, double lasts = 0.0)
    {
        AddToScript(seconds, command);
        Run.FaultsEnd = std::max(Run.FaultsEnd, seconds + lasts);
    }

    std::string RateChange()
    {
        static const char* const Rates[] = {"30", "50", "59.94", "60", "75", "100", "120", "144"};
        // One time in four the rate already set: the display reports a change all the same.
        if (Below(4) != 0)
            Rate = Rates[Below(std::size(Rates))];
        return "refresh " + Rate;
    }
    std::string Resize()
    {
        return "resize " + std::to_string(160 + Below(840)) + " " + std::to_string(120 + Below(680));
    }
    std::string Move() { return "move " + std::to_string(Below(600)) + " " + std::to_string(Below(400)); }
    std::string ResizeOrMove() { return Below(3) == 0 ? Move() : Resize(); }

    void AddFault(double at)
    {
        switch (Below(Load ? 10 : 9)) {
        case 0:
            Add(at, RateChange());
            break;
        case 1:
            Add(at, ResizeOrMove());
            break;
        case 2: // in the same frame as a change of rate, before or after it
            if (Below(2) == 0) {
                Add(at, RateChange());
                Add(at + 0.001 * static_cast<double>(Below(2)), ResizeOrMove());
            } else {
                Add(at, ResizeOrMove());
                Add(at + 0.001 * static_cast<double>(Below(2)), RateChange());
            }
            break;
        case 3: // presents refused while the window is resized
            Add(at, Resize());
            Add(at + 0.001 * static_cast<double>(Below(3)), "refuse-presents " + std::to_string(1 + Below(3)));
            break;
        case 4:
            Add(at, "refuse-presents " + std::to_string(1 + Below(3)));
            break;
        case 5: {
            uint64_t ms = 1 + Below(Load ? 120 : 15);
            Add(at, "stall " + std::to_string(ms), 0.001 * static_cast<double>(ms));
            break;
        }
        case 6: {
            uint64_t ms = 1 + Below(Load ? 120 : 15);
            Add(at, "gpu-stall " + std::to_string(ms), 0.001 * static_cast<double>(ms));
            break;
        }
        case 7:
            FailStatisticsNear(at);
            break;
        case 8: { // minimised for a while, and restored
            double restoreAt = at + 0.01 * static_cast<double>(5 + Below(30));
            Add(at, "minimize");
            Add(restoreAt, "restore");
            break;
        }
        default: {
            uint64_t ms = 17 + Below(100);
            Add(at, "gpu-stall " + std::to_string(ms), 0.001 * static_cast<double>(ms));
            break;
        }
        }
    }
    // A read of the frame statistics fails: the reads go at about one a present, 30 to 144 a
    // second, so the Nth comes before N / 30 seconds.
    void FailStatisticsNear(double at)
    {
        uint64_t call = 30 + Below(static_cast<uint64_t>(30.0 * (at - 0.5)));
        FailingCalls += (FailingCalls.empty() ? "" : ",") + std::string("GetFrameStatistics#") + std::to_string(call);
        Run.FaultsEnd = std::max(Run.FaultsEnd, static_cast<double>(call) / 30.0);
    }

    std::mt19937_64 Random;
    const bool Load;
    std::string Rate = "60";
    std::string Script;
    std::string FailingCalls;
    FaultRun Run;
};

// Seeds beyond the first few that once failed: 2374 aims a refresh further during its faults and
// nearer again half a second after them.
constexpr uint64_t RegressionSeeds[] = {2374};

// The seeds: those of PLAINPANE_FAULT_MIX_SEEDS when it is set, else 1 to `count` and the regression
// seeds.
std::vector<uint64_t> Seeds(uint64_t count)
{
    const char* given = std::getenv("PLAINPANE_FAULT_MIX_SEEDS");
    std::vector<uint64_t> seeds;
    if (!given) {
        for (uint64_t seed = 1; seed <= count; ++seed)
            seeds.push_back(seed);
        seeds.insert(seeds.end(), std::begin(RegressionSeeds), std::end(RegressionSeeds));
        return seeds;
    }
    std::string text = given;
    for (size_t start = 0; start <= text.size();) {
        size_t end = std::min(text.find(',', start), text.size());
        std::string item = text.substr(start, end - start);
        char* stop = nullptr;
        unsigned long long seed = std::strtoull(item.c_str(), &stop, 10);
        if (item.empty() || item.find_first_not_of("0123456789") != std::string::npos || *stop) {
            std::fprintf(stderr,
                         "PLAINPANE_FAULT_MIX_SEEDS='%s': '%s' is not a seed; accepted are unsigned "
                         "integers separated by commas\n",
                         given, item.c_str());
            std::exit(64);
        }
        seeds.push_back(seed);
        start = end + 1;
    }
    return seeds;
}

// The longest stretch of [from, to) seconds without a refresh that showed a new drawn frame, from
// `from` to the first such refresh, between them, and from the last to `to`.
double LongestStretchWithoutANewFrame(const Sim::Trace& trace, double from, double to)
{
    double last = from;
    double longest = 0.0;
    for (const Sim::RefreshRecord& refresh : trace.Refreshes()) {
        double at = Sim::ToSeconds(refresh.Time - Sim::BootCount);
        if (at < from || at >= to || !(refresh.New && refresh.Probe))
            continue;
        longest = std::max(longest, at - last);
        last = at;
    }
    return std::max(longest, to - last);
}

// Every run's faults begin within their stretch, from 1 s to at most LongestFaultStretch later, in
// both mixes: the quiet tail after them is what the rule is checked over.
TEST(FaultMixRuns, BeginTheirFaultsWithinTheLongestStretch)
{
    double latest = 0.0;
    for (Mix mix : {Mix::Light, Mix::UnderLoad}) {
        for (uint64_t seed = 1; seed <= 5000; ++seed) {
            FaultRun run = FaultGenerator(seed, mix).Draw();
            ASSERT_GE(run.FirstFaultAt, FaultsFrom) << "seed " << seed;
            ASSERT_LE(run.LastFaultAt, FaultsFrom + LongestFaultStretch) << "seed " << seed;
            ASSERT_GE(run.Duration, run.FaultsEnd + QuietTail) << "seed " << seed;
            latest = std::max(latest, run.LastFaultAt);
        }
    }
    // The longest stretch is drawn, too.
    EXPECT_GT(latest, FaultsFrom + LongestFaultStretch - FaultStretchStep);
}

class FaultMix : public MachineFixture, public testing::WithParamInterface<uint64_t> {
protected:
    void Check(Mix mix)
    {
        FaultRun run = FaultGenerator(GetParam(), mix).Draw();
        // PeerVsync queues three frames into two buffers, so that its GPU draws into buffers still
        // queued or shown: its settings have the machine report the rule, and the run goes on. Its
        // deeper queue needs no other bound: half a second after the faults it shows a new frame at
        // every refresh too.
        run.Settings.merge(TestSupport::ProgramSettings(Program));
        std::string described = "seed " + std::to_string(GetParam()) +
                                " (replay: PLAINPANE_FAULT_MIX_SEEDS=" + std::to_string(GetParam()) + " ./FaultMix" +
                                Program + "); the run: " + run.CommandLine();
        // Also before the run, since a broken validation rule ends the process inside it.
        std::fprintf(stderr, "fault mix: %s\n", described.c_str());
        SCOPED_TRACE(described);
        ASSERT_NO_FATAL_FAILURE(StartMachine(run.Settings));
        // At every refresh, the signals the frame-latency object holds beyond those the program is
        // owed: a signal too many, and the waits no longer wait for the screen.
        int64_t signalsTooMany = 0;
        Session().Display().Screen.Observe([&](const Sim::RefreshRecord&, const Display::Screen&) {
            if (!GlobalRenderer || !GlobalRenderer->Presenter || !GlobalRenderer->Presenter->FrameLatencyWaitable)
                return;
            const Presenter& presenter = *GlobalRenderer->Presenter;
            int64_t held =
                Session().Win32().Handles.FindAs<Win32::Semaphore>(presenter.FrameLatencyWaitable)->CurrentCount();
            signalsTooMany = std::max(signalsTooMany, held - presenter.PendingWaits);
        });
        ASSERT_EQ(RunProgram(), 0);
        const Sim::Trace& trace = Session().Trace();
        double end = run.QuitAt.value_or(run.Duration);
        if (run.QuitAt) {
            EXPECT_LT(Sim::ToSeconds(Session().Machine().SinceStart()), *run.QuitAt + 0.1) << "the WM_QUIT was lost";
        }
        EXPECT_LE(LongestStretchWithoutANewFrame(trace, run.FaultsEnd, end), LongestWithoutANewFrame);
        EXPECT_LE(signalsTooMany, 0);
        // Without load the program has time for a new frame at every refresh again.
        if (mix == Mix::Light) {
            EXPECT_EQ(RefreshesWithoutANewFrame(trace, run.FaultsEnd + LongestWithoutANewFrame, end,
                                                Showing::DrawnFrame),
                      std::vector<uint64_t>{});
        }
    }
};

TEST_P(FaultMix, AfterTheFaultsTheScreenShowsNewFramesAgain)
{
    Check(Mix::Light);
}

// The same with the GPU or the CPU busy for longer than a refresh at times.
class FaultMixUnderLoad : public FaultMix {};

TEST_P(FaultMixUnderLoad, AfterTheFaultsTheScreenShowsNewFramesAgain)
{
    Check(Mix::UnderLoad);
}

// The program is in the name, so that the ten executables' tests have names of their own.
std::string SeedName(const testing::TestParamInfo<uint64_t>& info)
{
    return std::string(Program) + "_Seed" + std::to_string(info.param);
}

INSTANTIATE_TEST_SUITE_P(Seeds, FaultMix, testing::ValuesIn(Seeds(12)), SeedName);
INSTANTIATE_TEST_SUITE_P(Seeds, FaultMixUnderLoad, testing::ValuesIn(Seeds(12)), SeedName);

} // namespace
