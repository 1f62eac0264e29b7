// How far frames aim, from the outcomes of the frames before: further only after late drops in a
// row, nearer again after a run of presents in time, at once further again when that try fails.
#include "Engine/Presentation/AimAhead.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using Outcomes = std::vector<FrameOutcome>;

Outcomes Repeated(FrameOutcome outcome, int times)
{
    return Outcomes(static_cast<size_t>(times), outcome);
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
    for (FrameOutcome outcome : GetParam().Frames)
        aim.After(outcome);
    EXPECT_EQ(aim.Refreshes(), GetParam().Refreshes);
}

constexpr FrameOutcome Late = FrameOutcome::Late;
constexpr FrameOutcome Presented = FrameOutcome::Presented;
constexpr FrameOutcome Dropped = FrameOutcome::Dropped;
constexpr int Run = AimAhead::PresentsBeforeTryingNearer;

INSTANTIATE_TEST_SUITE_P(
    Table, AimAfter,
    testing::Values(
        AimCase{"NothingLate", Repeated(Presented, 100), 0},
        AimCase{"OneLateDropIsAStall", {Late, Presented, Late, Presented}, 0},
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
                Then(Then({Late, Late}, Repeated(Presented, Run - 1)), Then({Late}, Repeated(Presented, Run - 1))), 1}),
    [](const testing::TestParamInfo<AimCase>& info) { return std::string(info.param.Name); });

// A frame as the main loop reports it to the aim: its outcome, whether its present returned after
// its target's time, and whether its wait found the present before shown after that one's refresh.
struct Frame {
    FrameOutcome Outcome;
    bool PresentedLate = false;
    bool LastShownLate = false;
};

using Frames = std::vector<Frame>;

Frames AsFrames(const Outcomes& outcomes)
{
    Frames frames;
    for (FrameOutcome outcome : outcomes)
        frames.push_back(Frame{outcome});
    return frames;
}

Frames Then(Frames first, const Frames& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

const Frame InTime{FrameOutcome::Presented};
const Frame ReturnedLate{FrameOutcome::Presented, true};
// Dropped at its target, having waited for a present that reached the screen only then.
const Frame LostToALatePresent{FrameOutcome::Dropped, false, true};

struct LatePresentCase {
    const char* Name;
    Frames Sequence;
    int32_t Refreshes;
};

void PrintTo(const LatePresentCase& aim, std::ostream* out)
{
    *out << aim.Name;
}

class AimAfterLatePresents : public testing::TestWithParam<LatePresentCase> {};

TEST_P(AimAfterLatePresents, CountThemAsLateFrames)
{
    AimAhead aim;
    for (const Frame& frame : GetParam().Sequence)
        aim.After(frame.Outcome, frame.PresentedLate, frame.LastShownLate);
    EXPECT_EQ(aim.Refreshes(), GetParam().Refreshes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AimAfterLatePresents,
    testing::Values(
        // Every other present shown a refresh late, the frame after it dropped: the cadence of a
        // program whose frame and GPU work together are longer than a refresh.
        LatePresentCase{"PresentsShownLateInARow", {InTime, LostToALatePresent, InTime, LostToALatePresent}, 1},
        LatePresentCase{"OnePresentShownLateIsAStall", {InTime, LostToALatePresent, InTime, InTime, InTime}, 0},
        // A frame that waits again for the same late present does not count it twice.
        LatePresentCase{"APresentShownLateCountsOnce", {InTime, LostToALatePresent, LostToALatePresent}, 0},
        LatePresentCase{"PresentsReturnedLateInARow", {ReturnedLate, ReturnedLate}, 1},
        LatePresentCase{"OneReturnedLateThenOneShownLate", {ReturnedLate, InTime, LostToALatePresent}, 1},
        LatePresentCase{
            "ShownLateAfterAReturnedLateOneIsNotCountedAgain", {ReturnedLate, LostToALatePresent, InTime, InTime}, 0},
        // A try nearer whose present turns out late is taken back at once, either way.
        LatePresentCase{"ATryReturnedLateIsTakenBack",
                        Then(AsFrames(Then({Late, Late, Late, Late}, Repeated(Presented, Run))), {ReturnedLate}), 3},
        LatePresentCase{"ATryShownLateIsTakenBack",
                        Then(AsFrames(Then({Late, Late, Late, Late}, Repeated(Presented, Run))), {LostToALatePresent}),
                        3}),
    [](const testing::TestParamInfo<LatePresentCase>& info) { return std::string(info.param.Name); });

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
