// The script: events "TIME COMMAND ARGS" separated by ';', read strictly.
#include "Simulator/Machine/Script.h"
#include "Tests/Support/CaseName.h"

#include <gtest/gtest.h>

namespace Sim {
namespace {

std::vector<ScriptEvent> ParseGood(std::string_view text)
{
    std::vector<ScriptEvent> events;
    std::string error;
    EXPECT_TRUE(ParseScript(text, events, error)) << error;
    return events;
}

TEST(ScriptTest, ReadsEventsWithTheirTimesAndArguments)
{
    std::vector<ScriptEvent> events = ParseGood(
        "0.5s key Right down; 1500ms key Escape up;;  750us stall 2.5 ; 2s resize 800 600; 3s move -10 20;"
        "4s post-quit -3; 5s refresh 59.94; 6s refuse-presents 3; 7s close");
    ASSERT_EQ(events.size(), 9u);
    EXPECT_EQ(events[0].At, 5'000'000);
    EXPECT_EQ(events[0].Verb, ScriptVerb::Key);
    EXPECT_EQ(events[0].Key, ScriptKey::Right);
    EXPECT_TRUE(events[0].Down);
    EXPECT_EQ(events[1].At, 15'000'000);
    EXPECT_EQ(events[1].Key, ScriptKey::Escape);
    EXPECT_FALSE(events[1].Down);
    EXPECT_EQ(events[2].At, 7'500);
    EXPECT_EQ(events[2].Verb, ScriptVerb::Stall);
    EXPECT_DOUBLE_EQ(events[2].Value, 2.5);
    EXPECT_EQ(events[3].Verb, ScriptVerb::Resize);
    EXPECT_EQ(events[3].X, 800);
    EXPECT_EQ(events[3].Y, 600);
    EXPECT_EQ(events[4].X, -10);
    EXPECT_EQ(events[5].Verb, ScriptVerb::PostQuit);
    EXPECT_EQ(events[5].X, -3);
    EXPECT_DOUBLE_EQ(events[6].Value, 59.94);
    EXPECT_EQ(events[7].X, 3);
    EXPECT_EQ(events[8].Verb, ScriptVerb::Close);
}

TEST(ScriptTest, EventsKeepTheOrderTheyAreWrittenIn)
{
    // The machine sorts them by time; the parser keeps what it read.
    std::vector<ScriptEvent> events = ParseGood("2s activate; 1s deactivate; 4s minimize; 3s restore");
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].Verb, ScriptVerb::Activate);
    EXPECT_EQ(events[1].Verb, ScriptVerb::Deactivate);
    EXPECT_EQ(events[2].Verb, ScriptVerb::Minimize);
    EXPECT_EQ(events[3].Verb, ScriptVerb::Restore);
    EXPECT_EQ(events[3].At, 30'000'000);
}

struct BadEvent {
    const char* Text;
    const char* Message; // a part of the error
};

void PrintTo(const BadEvent& c, std::ostream* out)
{
    *out << '"' << c.Text << '"';
}

class BadEventTest : public testing::TestWithParam<BadEvent> {};

TEST_P(BadEventTest, IsRejectedWithTheEventAndWhatIsAccepted)
{
    std::vector<ScriptEvent> events;
    std::string error;
    EXPECT_FALSE(ParseScript(std::string("1s close; ") + GetParam().Text, events, error));
    EXPECT_NE(error.find(std::string("'") + GetParam().Text + "'"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().Message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadEventTest,
    testing::Values(
        BadEvent{"1s teleport 1 2", "unknown command; accepted: key, close, resize"}, BadEvent{"1s", "unknown command"},
        BadEvent{"close", "does not start with a time"}, BadEvent{"1.5 close", "does not start with a time"},
        BadEvent{"-1s close", "does not start with a time"}, BadEvent{"1h close", "does not start with a time"},
        BadEvent{"1s close now", "accepted is TIME close"},
        BadEvent{"1s key Space down", "key Left|Right|Up|Down|Escape down|up"},
        BadEvent{"1s key Left sideways", "key Left|Right|Up|Down|Escape down|up"},
        BadEvent{"1s key Left", "key Left|Right|Up|Down|Escape down|up"},
        BadEvent{"1s resize 0 600", "resize WIDTH HEIGHT"}, BadEvent{"1s resize 800", "resize WIDTH HEIGHT"},
        BadEvent{"1s move 1.5 2", "move X Y"}, BadEvent{"1s post-quit 2147483648", "post-quit CODE"},
        BadEvent{"1s refresh 0", "refresh HZ"}, BadEvent{"1s stall 60001", "stall MS"},
        BadEvent{"1s gpu-stall -1", "gpu-stall MS"}, BadEvent{"1s refuse-presents 0", "refuse-presents N"},
        BadEvent{"1s minimize 2", "accepted is TIME minimize"}, BadEvent{"1s restore now", "accepted is TIME restore"},
        BadEvent{"1s maximize", "refuse-presents, minimize, restore"}),
    TestSupport::PrintedName());

} // namespace
} // namespace Sim
