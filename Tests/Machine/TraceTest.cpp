// The trace's figures, and a trace that keeps no records: it forgets the presents that have
// reached the screen or been discarded, so that a long run does not grow.
#include "Simulator/Machine/Trace.h"

#include <gtest/gtest.h>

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
        {std::vector<bool>(100, true), 10.0},          // every refresh new
        {NewFramesAt(100, {0, 1, 2}), 490.0},          // frozen after start-up: from 0.5 s to 0.99 s
        {NewFramesAt(30, {0, 29}), 0.0},               // a long start-up and nothing after it
        {NewFramesAt(100, {60, 61, 90, 91}), 290.0},   // 0.61 s to 0.9 s, longer than 0.5 s to 0.6 s
        {NewFramesAt(100, {55, 56, 57, 58}), 410.0},   // still frozen at the last refresh
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToMilliseconds(LongestWithoutNewFrame(c.Shown)), c.Milliseconds);
}

TEST(TraceDeathTest, WithoutRecordsAskingForThemStopsTheRun)
{
    Trace lean(false);
    EXPECT_EXIT(lean.Presents(), testing::ExitedWithCode(71), "keeps no records");
}

} // namespace
} // namespace Sim
