// How far frames aim, from the outcomes of the frames before: further only after late drops in a
// row, or one long present apart, nearer again after a run of presents in time, at once further
// again when that try fails.
#include "Engine/Presentation/AimAhead.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// A frame as the main loop reports it to the aim: its outcome, whether its present returned after
// its target's time, whether its wait found the present before shown after that one's refresh, and
// whether its own work took half a refresh or more.
struct Frame {
    Frame(FrameOutcome outcome, bool presentedLate = false, bool lastShownLate = false, bool workedLong = false)
        : Outcome(outcome), PresentedLate(presentedLate), LastShownLate(lastShownLate), WorkedLong(workedLong)
    {
    }
    FrameOutcome Outcome;
    bool PresentedLate;
    bool LastShownLate;
    bool WorkedLong;
};

using Outcomes = std::vector<Frame>;

Outcomes Repeated(FrameOutcome outcome, int times)
{
    return Outcomes(static_cast<size_t>(times), Frame(outcome));
}

Outcomes Then(Outcomes first, const Outcomes& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

struct AimCase {
    const char* Name;
    Outcomes Frames;
    int32_t Refreshes;
};

void PrintTo(const AimCase& aim, std::ostream* out)
{
    *out << aim.Name;
}

class AimAfter : public testing::TestWithParam<AimCase> {};

TEST_P(AimAfter, Outcomes)
{
    AimAhead aim;
    for (const Frame& frame : GetParam().Frames)
        aim.After(frame.Outcome, frame.PresentedLate, frame.LastShownLate, frame.WorkedLong);
    EXPECT_EQ(aim.Refreshes(), GetParam().Refreshes);
}

constexpr FrameOutcome Late = FrameOutcome::Late;
constexpr FrameOutcome Presented = FrameOutcome::Presented;
constexpr FrameOutcome Dropped = FrameOutcome::Dropped;
constexpr int Run = AimAhead::PresentsBeforeTryingNearer;

const Frame ReturnedLate{Presented, true};
// Presented in time, its frame's own work half a refresh long or more.
const Frame WorkedLong{Presented, false, false, true};
// Dropped at its target, having waited for a present that reached the screen only then.
const Frame LostToALatePresent{Dropped, false, true};

INSTANTIATE_TEST_SUITE_P(
    Table, AimAfter,
    testing::Values(
        AimCase{"NothingLate", Repeated(Presented, 100), 0},
        AimCase{"OneLateDropIsAStall", {Late, Presented, Late, Presented}, 0},
        AimCase{"LongWorkBetweenLateDropsFarApartIsAStall", {Late, WorkedLong, WorkedLong, Late, WorkedLong}, 0},
        // A drop every other frame, the frames between them long in the making: the cadence of a
        // program whose frame waits for the GPU's work on the one before and then misses its
        // refresh, the next made with the GPU idle, each drop losing a frame's work.
        AimCase{"LateDropsEveryOtherFrameWithLongWork", {WorkedLong, Late, WorkedLong, Late}, 1},
        AimCase{"ADropAfterWaitingDoesNotBreakTheOtherFrame", {Late, Dropped, WorkedLong, Late}, 1},
        AimCase{"DropsAfterWaitingAreNotLate", Repeated(Dropped, 10), 0},
        AimCase{"TwoLateDropsInARow", {Late, Late}, 1},
        AimCase{"ADropAfterWaitingDoesNotBreakTheRow", {Late, Dropped, Late}, 1},
        AimCase{"DoublesAndOne", Repeated(Late, 6), 7}, AimCase{"Bounded", Repeated(Late, 40), AimAhead::MostRefreshes},
        AimCase{"NearerAfterARunInTime", Then({Late, Late, Late, Late}, Repeated(Presented, Run)), 2},
        AimCase{"NotNearerBeforeTheRunEnds", Then({Late, Late}, Repeated(Presented, Run - 1)), 1},
        AimCase{"BackToNoneAfterLongEnough", Then({Late, Late}, Repeated(Presented, 3 * Run)), 0},
        AimCase{"AFailedTryIsTakenBackAtOnce", Then(Then({Late, Late, Late, Late}, Repeated(Presented, Run)), {Late}),
                3},
        AimCase{"ALateDropRestartsTheRun",
                Then(Then({Late, Late}, Repeated(Presented, Run - 1)), Then({Late}, Repeated(Presented, Run - 1))), 1},
        // Every other present shown a refresh late, the frame after it dropped: the cadence of a
        // program whose frame and GPU work together are longer than a refresh.
        AimCase{"PresentsShownLateInARow", {Presented, LostToALatePresent, Presented, LostToALatePresent}, 1},
        AimCase{"OnePresentShownLateIsAStall", {Presented, LostToALatePresent, Presented, Presented, Presented}, 0},
        // A frame that waits again for the same late present does not count it twice.
        AimCase{"APresentShownLateCountsOnce", {Presented, LostToALatePresent, LostToALatePresent}, 0},
        AimCase{"PresentsReturnedLateInARow", {ReturnedLate, ReturnedLate}, 1},
        AimCase{"OneReturnedLateThenOneShownLate", {ReturnedLate, Presented, LostToALatePresent}, 1},
        AimCase{"ShownLateAfterAReturnedLateOneIsNotCountedAgain",
                {ReturnedLate, LostToALatePresent, Presented, Presented},
                0},
        // A try nearer whose present turns out late is taken back at once, either way.
        AimCase{"ATryReturnedLateIsTakenBack",
                Then(Then({Late, Late, Late, Late}, Repeated(Presented, Run)), {ReturnedLate}), 3},
        AimCase{"ATryShownLateIsTakenBack",
                Then(Then({Late, Late, Late, Late}, Repeated(Presented, Run)), {LostToALatePresent}), 3}),
    [](const testing::TestParamInfo<AimCase>& info) { return std::string(info.param.Name); });

// Aiming further moves the target past the refresh after the one under way, never nearer than the
// main loop chose, and never as a restart; without an estimate, or at the top of the index range,
// the target stays as chosen.
TEST(AimAheadApply, MovesTheTargetOnlyFurther)
{
    AimAhead none;
    EXPECT_EQ(none.Apply(FrameTarget{11, true}, 10).Refresh, 11);
    EXPECT_TRUE(none.Apply(FrameTarget{11, true}, 10).Restart);

    AimAhead aimed;
    for (int i = 0; i < 3; ++i)
        aimed.After(Late); // 1, then a third late drop alone does not raise it
    aimed.After(Late);     // 3
    ASSERT_EQ(aimed.Refreshes(), 3);
    FrameTarget further = aimed.Apply(FrameTarget{11, true}, 10);
    EXPECT_EQ(further.Refresh, 14);
    EXPECT_FALSE(further.Restart);
    EXPECT_EQ(aimed.Apply(FrameTarget{20, false}, 10).Refresh, 20);
    EXPECT_EQ(aimed.Apply(FrameTarget{0, false}, -1).Refresh, 0);
    constexpr int32_t Top = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(aimed.Apply(FrameTarget{Top - 1, false}, Top - 2).Refresh, Top - 1);
}

} // namespace
