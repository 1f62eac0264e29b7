// The trace's figures, a trace that keeps no records (it forgets the presents that have reached
// the screen or been discarded, so that a long run does not grow), and the sink that takes each
// record once it is final, as the trace files do.
#include "Simulator/Machine/Trace.h"

#include <gtest/gtest.h>

#include <optional>

namespace Sim {
namespace {

PresentRecord CalledAt(Ticks at, bool restart = false)
{
    PresentRecord present;
    present.CallTime = at;
    present.Restart = restart;
    return present;
}

void Present(Trace& trace, int presents)
{
    for (int n = 0; n < presents; ++n) {
        uint32_t number = trace.AddPresent(CalledAt(1000 * n, n % 10 == 9));
        trace.GpuDone(number, 1000 * n + 10);
        if (n % 5 == 4)
            trace.Discarded(number);
        else
            trace.Shown(number, n, 1000 * n + 300 + n);
        trace.AddRefresh(RefreshRecord{uint64_t(n), 1000 * n, number, n % 5 != 4, std::nullopt});
    }
    trace.CountRefusal();
}

TEST(TraceTest, KeepsTheSameFiguresWithOrWithoutRecords)
{
    Trace keeping(true);
    Trace lean(false);
    Present(keeping, 1000);
    Present(lean, 1000);
    for (const Trace* trace : {&keeping, &lean}) {
        const TraceFigures& figures = trace->Figures();
        EXPECT_EQ(figures.Refreshes, 1000u);
        EXPECT_EQ(figures.NewFrames, 800u);
        EXPECT_EQ(figures.Presents, 1000u);
        EXPECT_EQ(figures.Restarted, 100u);
        EXPECT_EQ(figures.Refused, 1u);
        EXPECT_EQ(figures.PresentToPhoton.Count(), 800u);
        EXPECT_EQ(figures.PresentToPhoton.Least(), 300);
        EXPECT_EQ(figures.PresentToPhoton.Greatest(), 300 + 998);
    }
    EXPECT_EQ(keeping.Presents().size(), 1000u);
    EXPECT_EQ(keeping.Refreshes().size(), 1000u);
}

TEST(TraceTest, WithoutRecordsAPresentOnItsWayIsStillFound)
{
    Trace lean(false);
    uint32_t waiting = lean.AddPresent(CalledAt(0));
    Present(lean, 500);
    lean.Shown(waiting, 7, 5000);
    EXPECT_EQ(lean.Figures().PresentToPhoton.Greatest(), 5000);
}

// Refreshes every 10 ms from the boot on; `shown` says which of them showed a new frame.
Ticks LongestWithoutNewFrame(const std::vector<bool>& shown)
{
    Trace trace(false);
    for (size_t n = 0; n < shown.size(); ++n)
        trace.AddRefresh(RefreshRecord{n, BootCount + static_cast<Ticks>(n) * 10 * TicksPerMillisecond, 1,
                                       static_cast<bool>(shown[n]), std::nullopt});
    return trace.Figures().LongestWithoutNewFrame;
}

std::vector<bool> NewFramesAt(size_t refreshes, std::vector<size_t> at)
{
    std::vector<bool> shown(refreshes, false);
    for (size_t n : at)
        shown[n] = true;
    return shown;
}

// The stretch runs from the last new frame (or from the first half second) to a refresh, whether
// that refresh shows a new frame or not; the start-up is left out.
TEST(TraceTest, TheLongestTimeWithoutANewFrameLeavesOutTheFirstHalfSecond)
{
    struct Case {
        std::vector<bool> Shown;
        double Milliseconds;
    } cases[] = {
        {std::vector<bool>(100, true), 10.0},        // every refresh new
        {NewFramesAt(100, {0, 1, 2}), 490.0},        // frozen after start-up: from 0.5 s to 0.99 s
        {NewFramesAt(30, {0, 29}), 0.0},             // a long start-up and nothing after it
        {NewFramesAt(100, {60, 61, 90, 91}), 290.0}, // 0.61 s to 0.9 s, longer than 0.5 s to 0.6 s
        {NewFramesAt(100, {55, 56, 57, 58}), 410.0}, // still frozen at the last refresh
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToMilliseconds(LongestWithoutNewFrame(c.Shown)), c.Milliseconds);
}

// What each fate of a present leaves in its row, after the columns every row has: the Dropped
// column, then the call's time, the time since the swap chain's last call, since its last shown
// present's refresh, in the call, until the GPU had done the work and until the refresh showed it.
// A present still on its way when the run ended was neither shown nor dropped: it is blank where
// it has not got to yet.
TEST(TraceTest, EachFateOfAPresentHasItsOwnRow)
{
    constexpr Ticks Ms = TicksPerMillisecond;
    struct Case {
        const char* Fate;
        std::optional<Ticks> GpuDone; // after the call
        std::optional<Ticks> ShownAt; // after the call
        bool Discarded;
        const char* Row;
    } cases[] = {
        {"shown", 1 * Ms, 16 * Ms, false, "0,0.020000,20.000,32.000,0.002,1.000,16.000"},
        {"discarded", 1 * Ms, std::nullopt, true, "1,0.020000,20.000,0.000,0.002,1.000,0.000"},
        {"on its way, its GPU work done", 1 * Ms, std::nullopt, false, ",0.020000,20.000,,0.002,1.000,"},
        {"on its way, its GPU work not done", std::nullopt, std::nullopt, false, ",0.020000,20.000,,0.002,,"},
    };
    for (const Case& c : cases) {
        // The same swap chain showed a present called at the boot at 4 ms.
        PresentRecord earlier = CalledAt(BootCount);
        earlier.ShownAt = 1;
        earlier.ShownTime = BootCount + 4 * Ms;
        PresentRecord present = CalledAt(BootCount + 20 * Ms);
        present.ReturnTime = present.CallTime + 2 * TicksPerMicrosecond;
        if (c.GpuDone)
            present.GpuDone = present.CallTime + *c.GpuDone;
        if (c.ShownAt) {
            present.ShownAt = 2;
            present.ShownTime = present.CallTime + *c.ShownAt;
        }
        present.Discarded = c.Discarded;
        PresentRows rows("Plainpane16");
        std::string text;
        rows.Append(earlier, text);
        text.clear();
        rows.Append(present, text);
        EXPECT_EQ(text, std::string("Plainpane16,4242,0x0000000000000000,DXGI,0,0,0,Hardware: Independent Flip,") +
                            c.Row + "\n")
            << c.Fate;
    }
}

// What a sink was given, in order: a present as its number (its call time here) and whether it
// was shown, with its GPU time; a refresh as its count.
struct RecordingSink final : TraceSink {
    struct Given {
        bool IsPresent;
        Ticks CallTimeOrCount;
        bool Shown;
        std::optional<Ticks> GpuDone;
        bool operator==(const Given&) const = default;
    };
    std::vector<Given> Records;
    void Present(const PresentRecord& present) override
    {
        Records.push_back({true, present.CallTime, present.ShownAt.has_value(), present.GpuDone});
    }
    void Refresh(const RefreshRecord& refresh) override
    {
        Records.push_back({false, static_cast<Ticks>(refresh.Count), refresh.New, std::nullopt});
    }
};

// A present goes to the sink once it and every present before it can change no more; a discarded
// one waits for its GPU work, which the restart that dropped it does not stop. At the end the
// presents still on their way go as they are.
TEST(TraceTest, ASinkGetsEachPresentOnceFinalInTheOrderOfThePresents)
{
    for (bool keep : {true, false}) {
        Trace trace(keep);
        RecordingSink sink;
        trace.StreamTo(sink);
        uint32_t first = trace.AddPresent(CalledAt(1));
        uint32_t second = trace.AddPresent(CalledAt(2));
        trace.AddRefresh(RefreshRecord{10, 100, 0, false, std::nullopt});
        trace.GpuDone(first, 50);
        trace.Discarded(first);
        trace.Discarded(second);
        uint32_t third = trace.AddPresent(CalledAt(3, true));
        uint32_t fourth = trace.AddPresent(CalledAt(4));
        trace.GpuDone(second, 60);
        trace.GpuDone(third, 70);
        trace.AddRefresh(RefreshRecord{11, 200, 0, false, std::nullopt});
        trace.GpuDone(fourth, 80);
        trace.Shown(fourth, 12, 300); // before the third, which is still on its way
        trace.EndStream();
        trace.AddRefresh(RefreshRecord{12, 300, fourth, true, std::nullopt});
        using Given = RecordingSink::Given;
        std::vector<Given> expected{{false, 10, false, std::nullopt}, {true, 1, false, 50}, {true, 2, false, 60},
                                    {false, 11, false, std::nullopt}, {true, 3, false, 70}, {true, 4, true, 80}};
        EXPECT_EQ(sink.Records, expected) << (keep ? "keeping records" : "without records");
    }
}

TEST(TraceDeathTest, KeptRecordsStopTheRunAtTheCapacity)
{
    Trace keeping(true, 100);
    EXPECT_EXIT(Present(keeping, 101), testing::ExitedWithCode(69), "the trace holds 100 presents");
}

TEST(TraceDeathTest, WithoutRecordsAskingForThemStopsTheRun)
{
    Trace lean(false);
    EXPECT_EXIT(lean.Presents(), testing::ExitedWithCode(71), "keeps no records");
}

} // namespace
} // namespace Sim
