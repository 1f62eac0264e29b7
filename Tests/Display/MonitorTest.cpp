// The monitor's clock as the refresh rows of the trace and the compositor show it: vblanks
// counted since the counter started, on the nominal grid, jittered reproducibly by the seed, and
// retimed by a rate change from the next vblank on.
#include "Tests/Support/CaseName.h"
#include "Tests/Support/MachineFixture.h"

#include <dwmapi.h>

#include <cmath>
#include <vector>

namespace {

using Sim::FromMilliseconds;
using Sim::Ticks;

class MonitorTest : public MachineTest {
protected:
    void BootAt(double hz, double jitterUs = 0.0, uint64_t seed = 1, const char* script = "")
    {
        Sim::Settings settings = Virtual();
        settings.RefreshHz = hz;
        settings.JitterUs = jitterUs;
        settings.Seed = seed;
        std::string error;
        ASSERT_TRUE(Sim::ParseScript(script, settings.Script, error)) << error;
        Boot(settings);
    }

    const std::vector<Sim::RefreshRecord>& Refreshes() { return Session().Trace().Refreshes(); }

    std::vector<Ticks> RefreshTimes()
    {
        std::vector<Ticks> times;
        for (const Sim::RefreshRecord& refresh : Refreshes())
            times.push_back(refresh.Time);
        return times;
    }
};

struct RateCase {
    double Hz;
    uint64_t FirstCount; // the first vblank after the machine started, an hour after the counter did
};

void PrintTo(const RateCase& c, std::ostream* out)
{
    *out << c.Hz << " Hz";
}

class VblankCountTest : public MonitorTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(VblankCountTest, VblanksAreCountedSinceTheCounterStartedOnTheNominalGrid)
{
    BootAt(GetParam().Hz);
    RunFor(FromMilliseconds(100));
    ASSERT_GE(Refreshes().size(), 5u);
    double period = 1e7 / GetParam().Hz;
    for (size_t i = 0; i < Refreshes().size(); ++i) {
        uint64_t count = GetParam().FirstCount + i;
        EXPECT_EQ(Refreshes()[i].Count, count);
        EXPECT_EQ(Refreshes()[i].Time, std::llround(static_cast<double>(count) * period));
        EXPECT_EQ(Refreshes()[i].Present, 0u) << "nothing has been presented";
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, VblankCountTest,
                         ::testing::Values(RateCase{60.0, 216001}, RateCase{59.94, 215785}, RateCase{144.0, 518401}),
                         TestSupport::PrintedName());

TEST_F(MonitorTest, JitterIsReproducibleBySeedAndNeverReordersVblanks)
{
    auto run = [this](uint64_t seed) {
        BootAt(60.0, 2000.0, seed);
        RunFor(Sim::TicksPerSecond);
        return RefreshTimes();
    };
    std::vector<Ticks> first = run(7);
    EXPECT_EQ(run(7), first);
    EXPECT_NE(run(8), first);
    double period = 1e7 / 60.0;
    double sumOfSquares = 0.0;
    for (size_t i = 0; i < first.size(); ++i) {
        double offset = static_cast<double>(first[i]) - std::round(static_cast<double>(216001 + i) * period);
        EXPECT_LT(std::abs(offset), period / 2.0);
        if (i > 0) {
            EXPECT_GT(first[i], first[i - 1]);
        }
        sumOfSquares += offset * offset;
    }
    double deviationUs = std::sqrt(sumOfSquares / static_cast<double>(first.size())) / 10.0;
    EXPECT_GT(deviationUs, 1000.0) << "JITTER_US is a standard deviation in microseconds";
    EXPECT_LT(deviationUs, 3000.0);
}

// At 60 Hz vblanks fall every 16.667 ms from the machine's start; the change at 105 ms comes
// after the one at 100 ms, so the next comes 8.333 ms after that.
TEST_F(MonitorTest, ARateChangeRetimesTheNextVblank)
{
    BootAt(60.0, 0.0, 1, "105ms refresh 120");
    RunFor(FromMilliseconds(140));
    std::vector<Ticks> times;
    for (const Sim::RefreshRecord& refresh : Refreshes())
        times.push_back(refresh.Time - Sim::BootCount);
    ASSERT_GE(times.size(), 10u);
    std::vector<Ticks> expected = {166667, 333333, 500000, 666667, 833333, 1000000, 1083333, 1166667, 1250000, 1333333};
    EXPECT_EQ(std::vector<Ticks>(times.begin(), times.begin() + 10), expected);
    DWM_TIMING_INFO info{};
    info.cbSize = sizeof info;
    ASSERT_EQ(DwmGetCompositionTimingInfo(nullptr, &info), S_OK);
    // The record is packed: its fields are read by value.
    EXPECT_EQ(uint64_t{info.qpcRefreshPeriod}, 83333u);
    EXPECT_EQ(uint32_t{info.rateRefresh.uiNumerator}, 120000u);
    EXPECT_EQ(uint32_t{info.rateRefresh.uiDenominator}, 1000u);
}

// A change that comes more than a new period after the last vblank: the next vblank comes at
// once, and the one after it a whole new period later, not squeezed onto the old grid.
TEST_F(MonitorTest, ALateRateChangeStartsTheNewGridAtItsFirstVblank)
{
    BootAt(60.0, 0.0, 1, "99900us refresh 120");
    RunFor(FromMilliseconds(120));
    std::vector<Ticks> times;
    for (const Sim::RefreshRecord& refresh : Refreshes())
        times.push_back(refresh.Time - Sim::BootCount);
    ASSERT_GE(times.size(), 8u);
    std::vector<Ticks> expected = {166667, 333333, 500000, 666667, 833333, 999000, 1082333, 1165667};
    EXPECT_EQ(std::vector<Ticks>(times.begin(), times.begin() + 8), expected);
}

TEST_F(MonitorTest, TheCompositorReportsTheNominalPeriodAndTheLatestVblank)
{
    BootAt(59.94);
    RunFor(FromMilliseconds(50));
    DWM_TIMING_INFO info{};
    info.cbSize = sizeof info;
    ASSERT_EQ(DwmGetCompositionTimingInfo(nullptr, &info), S_OK);
    EXPECT_EQ(uint64_t{info.qpcRefreshPeriod}, 166834u);
    EXPECT_EQ(uint64_t{info.cRefresh}, Refreshes().back().Count);
    EXPECT_EQ(static_cast<Ticks>(info.qpcVBlank), Refreshes().back().Time);
}

TEST_F(MonitorTest, TheCompositorAnswersOnlyForTheWholeDesktop)
{
    Sim::Settings settings = Virtual();
    settings.Fail = {Sim::FailPoint{"DwmGetCompositionTimingInfo", 2}};
    Boot(settings);
    DWM_TIMING_INFO info{};
    info.cbSize = sizeof info - 1;
    EXPECT_EQ(DwmGetCompositionTimingInfo(nullptr, &info), E_INVALIDARG);
    info.cbSize = sizeof info;
    EXPECT_EQ(DwmGetCompositionTimingInfo(reinterpret_cast<HWND>(uintptr_t{0x10}), &info), E_INVALIDARG);
    EXPECT_EQ(DwmGetCompositionTimingInfo(nullptr, &info), S_OK);
    EXPECT_LT(DwmGetCompositionTimingInfo(nullptr, &info), 0) << "the second call that gets through fails";
    EXPECT_EQ(DwmGetCompositionTimingInfo(nullptr, &info), S_OK);
}

TEST_F(MonitorTest, ScreenObserversSeeEveryRefresh)
{
    BootAt(60.0);
    std::vector<uint64_t> seen;
    Session().Display().Screen.Observe([&seen](const Sim::RefreshRecord& refresh, const Display::Screen& screen) {
        seen.push_back(refresh.Count);
        EXPECT_EQ(screen.Image().Pixels, nullptr) << "nothing is on screen yet";
    });
    RunFor(FromMilliseconds(50));
    EXPECT_EQ(seen, (std::vector<uint64_t>{216001, 216002, 216003}));
}

} // namespace
