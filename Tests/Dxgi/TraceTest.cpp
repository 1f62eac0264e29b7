// The trace files, checked against the scenario of Tests/Support/TraceScenario.h, whose times
// follow by hand, and against runs that end in every way the machine ends them.
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/TraceScenario.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

using Sim::FromMilliseconds;

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

using TraceTest = TraceScenarioTest;

TEST_F(TraceTest, PresentsFileHasTheCaptureToolsColumnsAndMeanings)
{
    RunScenario();
    std::vector<std::string> lines = Lines(Sim::PresentsCsv(Trace(), "Plainpane16"));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Application,ProcessID,SwapChainAddress,Runtime,SyncInterval,PresentFlags,AllowsTearing,"
                        "PresentMode,Dropped,TimeInSeconds,MsBetweenPresents,MsBetweenDisplayChange,MsInPresentAPI,"
                        "MsUntilRenderComplete,MsUntilDisplayed");
    const std::string start = "Plainpane16,4242,0x0000020000001000,DXGI,1,";
    EXPECT_EQ(lines[1], start + "8,0,Hardware: Independent Flip,0,0.100000,0.000,0.000,0.001,0.001,16.667");
    EXPECT_EQ(lines[2], start + "8,0,Hardware: Independent Flip,0,0.120001,20.001,16.667,0.001,1.000,13.332");
    EXPECT_EQ(lines[3], start + "8,0,Hardware: Independent Flip,1,0.140000,19.999,0.000,0.001,0.001,0.000");
    EXPECT_EQ(lines[4], start + "12,0,Hardware: Independent Flip,0,0.140001,0.001,16.667,0.001,0.001,9.999");
}

TEST_F(TraceTest, RefreshesFileShowsWhatWasOnScreenAfterEachRefresh)
{
    RunScenario();
    std::vector<std::string> lines = Lines(Sim::RefreshesCsv(Trace()));
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0], "Refresh,TimeInSeconds,Present,New,ItemX,ItemY");
    EXPECT_EQ(lines[1], "216001,0.016667,0,0,,");
    EXPECT_EQ(lines[6], "216006,0.100000,0,0,,");
    EXPECT_EQ(lines[7], "216007,0.116667,1,1,,");
    EXPECT_EQ(lines[8], "216008,0.133333,2,1,0.100000001,-0.200000003");
    EXPECT_EQ(lines[9], "216009,0.150000,4,1,,");
    EXPECT_EQ(lines[10], "216010,0.166667,4,0,,");
}

// A program that presents once per signal of the waitable object, on a jittered display.
class TraceFilesTest : public SwapChainTest {
protected:
    static Sim::Settings Jittered(uint64_t seed, const std::string& prefix)
    {
        Sim::Settings settings = Virtual();
        settings.JitterUs = 1500.0;
        settings.Seed = seed;
        settings.GpuMs = 3.0;
        settings.TracePrefix = prefix;
        return settings;
    }

    void PresentFrames(const Sim::Settings& settings, int frames)
    {
        Start(settings);
        Recorder recorder = MakeRecorder(Device, D3D12_COMMAND_LIST_TYPE_DIRECT);
        for (int frame = 0; frame < frames; ++frame) {
            EXPECT_TRUE(Ready(INFINITE));
            Execute(Queue, recorder.List);
            EXPECT_EQ(Present(), S_OK);
        }
    }

    std::pair<std::string, std::string> Run(uint64_t seed, const std::string& prefix)
    {
        PresentFrames(Jittered(seed, prefix), 30);
        Session().Finish(0);
        return {Read(prefix + ".presents.csv"), Read(prefix + ".refreshes.csv")};
    }

    static std::string Read(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
};

// The files are written as the run goes, yet hold what the whole records give at the end: here
// with restarts that discard presents whose GPU work is still running, and presents still on
// their way when the run ends.
TEST_F(TraceFilesTest, TheFilesWrittenAsTheRunGoesAreThoseOfTheWholeRecords)
{
    TestSupport::TemporaryFolder folder("TraceFiles");
    Start(Jittered(5, folder / "restarts"));
    Recorder recorder = MakeRecorder(Device, D3D12_COMMAND_LIST_TYPE_DIRECT);
    for (int frame = 0; frame < 40; ++frame) {
        EXPECT_TRUE(Ready(INFINITE));
        Execute(Queue, recorder.List);
        EXPECT_EQ(Present(), S_OK);
        if (frame % 6 == 5) {
            Execute(Queue, recorder.List);
            EXPECT_EQ(Present(Restart), S_OK);
        }
    }
    const Sim::Trace& trace = Trace();
    auto lateGpu = [](const Sim::PresentRecord& p) {
        return p.Discarded && p.GpuDone && *p.GpuDone - p.CallTime > FromMilliseconds(1);
    };
    ASSERT_TRUE(std::any_of(trace.Presents().begin(), trace.Presents().end(), lateGpu))
        << "no present was discarded before its GPU work was done";
    ASSERT_FALSE(trace.Presents().back().ShownAt) << "the last present should still be on its way";
    Session().Finish(0);
    EXPECT_EQ(Read(folder / "restarts.presents.csv"), Sim::PresentsCsv(trace, "Test"));
    EXPECT_EQ(Read(folder / "restarts.refreshes.csv"), Sim::RefreshesCsv(trace));
}

TEST_F(TraceFilesTest, AVirtualTimeRunWritesTheSameBytesEveryTime)
{
    TestSupport::TemporaryFolder folder("TraceFiles");
    auto first = Run(5, folder / "first");
    auto second = Run(5, folder / "second");
    auto otherSeed = Run(6, folder / "other");
    EXPECT_EQ(Lines(first.first).size(), 31u);
    EXPECT_EQ(first, second);
    EXPECT_NE(first.second, otherSeed.second) << "the seed moves the vblanks";
}

// A run the machine stops still writes its trace, complete up to the stop, and the summary line
// says so. Here the program executes a command list it never closed: a broken rule.
TEST_F(TraceFilesTest, ARunStoppedForABrokenRuleWritesItsTraceUpToTheStop)
{
    TestSupport::TemporaryFolder folder("TraceFiles");
    Sim::Settings settings = Jittered(5, folder / "broken");
    settings.Quiet = false;
    EXPECT_EXIT(
        {
            PresentFrames(settings, 30);
            RunFor(Sim::FromMilliseconds(100));
            Recorder recorder = MakeRecorder(Device, D3D12_COMMAND_LIST_TYPE_DIRECT);
            recorder.List->Reset(recorder.Allocator, nullptr);
            Execute(Queue, recorder.List);
        },
        testing::ExitedWithCode(70),
        "which is still recording: it was never closed\nsimulator: exit code 70 \\(the machine stopped the run; the "
        "trace holds it up to the stop\\); [0-9]+ refreshes, [0-9]+ with a new frame, at most [0-9.]+ ms without one after 0.5 s; 30 presents");
    EXPECT_EQ(Lines(Read(folder / "broken.presents.csv")).size(), 31u);
    std::vector<std::string> refreshes = Lines(Read(folder / "broken.refreshes.csv"));
    ASSERT_GT(refreshes.size(), 30u);
    EXPECT_EQ(refreshes[0], "Refresh,TimeInSeconds,Present,New,ItemX,ItemY");
    // The last frame was shown, in the refresh before the stop.
    EXPECT_NE(refreshes.back().find(",30,0,"), std::string::npos) << refreshes.back();
}

// The presents still on their way when the machine stops the run end the presents file as on
// their way, neither shown nor dropped: here the GPU is still at the last present's work, called
// just before the stop.
TEST_F(TraceFilesTest, ARunStoppedWithPresentsOnTheirWayWritesThemAsOnTheirWay)
{
    TestSupport::TemporaryFolder folder("TraceFiles");
    Sim::Settings settings = Jittered(5, folder / "pending");
    EXPECT_EXIT(
        {
            PresentFrames(settings, 30);
            Recorder recorder = MakeRecorder(Device, D3D12_COMMAND_LIST_TYPE_DIRECT);
            recorder.List->Reset(recorder.Allocator, nullptr);
            Execute(Queue, recorder.List);
        },
        testing::ExitedWithCode(70), "which is still recording: it was never closed");
    std::vector<std::string> presents = Lines(Read(folder / "pending.presents.csv"));
    ASSERT_EQ(presents.size(), 31u);
    EXPECT_NE(presents[29].find(",Hardware: Independent Flip,0,"), std::string::npos) << presents[29];
    EXPECT_NE(presents[30].find(",Hardware: Independent Flip,,"), std::string::npos) << presents[30];
    EXPECT_TRUE(presents[30].ends_with(",,")) << "neither rendered nor displayed yet: " << presents[30];
}

// A program that waits for what never comes: the machine closes its window at the end of the run,
// and stops it as hung 5 s later. Its trace holds the refreshes up to then.
TEST_F(TraceFilesTest, ARunStoppedAsHungWritesItsTraceUpToTheStop)
{
    TestSupport::TemporaryFolder folder("TraceFiles");
    Sim::Settings settings = Jittered(5, folder / "hung");
    settings.Quiet = false;
    settings.Duration = Sim::TicksPerSecond;
    EXPECT_EXIT(
        {
            PresentFrames(settings, 30);
            WaitForSingleObject(CreateEventExW(nullptr, nullptr, 0, SYNCHRONIZE), INFINITE);
        },
        testing::ExitedWithCode(124),
        "simulator: exit code 124 \\(the machine stopped the run; the trace holds it up to the stop\\); [0-9]+ "
        "refreshes, [0-9]+ with a new frame, at most [0-9.]+ ms without one after 0.5 s; 30 presents, 0 refused, 0 restarted; .*; 6.000 s of machine time");
    EXPECT_EQ(Lines(Read(folder / "hung.presents.csv")).size(), 31u);
    std::vector<std::string> refreshes = Lines(Read(folder / "hung.refreshes.csv"));
    ASSERT_GT(refreshes.size(), 1u);
    double last = std::stod(refreshes.back().substr(refreshes.back().find(',') + 1));
    EXPECT_GT(last, 5.98) << refreshes.back();
    EXPECT_LE(last, 6.0) << refreshes.back();
}

} // namespace
