// The script: events "TIME COMMAND ARGS" separated by ';', read strictly, each command as its row
// of the table says.
#include "Simulator/Machine/Script.h"

#include "Simulator/Machine/Machine.h"
#include "Simulator/Machine/TextParsing.h"
#include "Tests/Support/CaseName.h"
#include "Tests/Support/MachineFixture.h"
#include "Tests/Support/MarkdownTable.h"

#include <gtest/gtest.h>

#include <type_traits>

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
        "4s post-quit -3; 5s refresh 59.94; 6s refuse-presents 3; 7s close; 8s gpu-ms 0.25; 9s gpu-stall 40");
    ASSERT_EQ(events.size(), 11u);
    EXPECT_EQ(events[0].At, 5'000'000);
    EXPECT_EQ(events[0].Verb, ScriptVerb("key"));
    EXPECT_EQ(events[0].Key, ScriptKey::Right);
    EXPECT_TRUE(events[0].Down);
    EXPECT_EQ(events[1].At, 15'000'000);
    EXPECT_EQ(events[1].Key, ScriptKey::Escape);
    EXPECT_FALSE(events[1].Down);
    EXPECT_EQ(events[2].At, 7'500);
    EXPECT_EQ(events[2].Verb, ScriptVerb("stall"));
    EXPECT_DOUBLE_EQ(events[2].Milliseconds, 2.5);
    EXPECT_EQ(events[3].Verb, ScriptVerb("resize"));
    EXPECT_EQ(events[3].Width, 800);
    EXPECT_EQ(events[3].Height, 600);
    EXPECT_EQ(events[4].Verb, ScriptVerb("move"));
    EXPECT_EQ(events[4].X, -10);
    EXPECT_EQ(events[4].Y, 20);
    EXPECT_EQ(events[5].Verb, ScriptVerb("post-quit"));
    EXPECT_EQ(events[5].QuitCode, -3);
    EXPECT_DOUBLE_EQ(events[6].Hz, 59.94);
    EXPECT_EQ(events[7].Presents, 3);
    EXPECT_EQ(events[8].Verb, ScriptVerb("close"));
    EXPECT_EQ(events[9].Verb, ScriptVerb("gpu-ms"));
    EXPECT_DOUBLE_EQ(events[9].Milliseconds, 0.25);
    EXPECT_EQ(events[10].Verb, ScriptVerb("gpu-stall"));
    EXPECT_DOUBLE_EQ(events[10].Milliseconds, 40.0);
}

TEST(ScriptTest, EventsKeepTheOrderTheyAreWrittenIn)
{
    // The machine sorts them by time; the parser keeps what it read.
    std::vector<ScriptEvent> events = ParseGood("2s activate; 1s deactivate; 4s minimize; 3s restore");
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].Verb, ScriptVerb("activate"));
    EXPECT_EQ(events[1].Verb, ScriptVerb("deactivate"));
    EXPECT_EQ(events[2].Verb, ScriptVerb("minimize"));
    EXPECT_EQ(events[3].Verb, ScriptVerb("restore"));
    EXPECT_EQ(events[3].At, 30'000'000);
}

// A value an argument accepts, as the script writes it: the low end of its range, or its first word.
std::string Acceptable(const ScriptArgument& argument)
{
    if (!argument.Words.empty())
        return argument.Words[0];
    return DecimalText(argument.Low);
}

// One text for an argument and what the event's field holds after it is read, if it is accepted.
struct ArgumentCase {
    std::string Text;
    std::optional<double> Holds; // a word: its place among the words
};

std::vector<ArgumentCase> CasesOf(const ScriptArgument& argument)
{
    std::vector<ArgumentCase> cases;
    for (size_t k = 0; k < argument.Words.size(); ++k)
        cases.push_back({argument.Words[k], static_cast<double>(k)});
    if (!argument.Words.empty()) {
        cases.push_back({"Sideways", std::nullopt});
        return cases;
    }
    bool integer = std::holds_alternative<int32_t ScriptEvent::*>(argument.Field);
    double step = integer ? 1.0 : 0.001;
    cases.push_back({DecimalText(argument.Low), argument.Low});
    cases.push_back({DecimalText(argument.High), argument.High});
    cases.push_back({DecimalText(argument.Low - step), std::nullopt});
    cases.push_back({DecimalText(argument.High + step), std::nullopt});
    if (integer)
        cases.push_back({DecimalText(argument.Low + 0.5), std::nullopt});
    return cases;
}

// What the field an argument goes to holds; a word's field as its place among the words.
double FieldValue(const ScriptEvent& event, const ScriptArgument& argument)
{
    return std::visit(
        [&event](auto field) {
            using Type = std::remove_cvref_t<decltype(event.*field)>;
            if constexpr (std::is_same_v<Type, bool>)
                return event.*field ? 0.0 : 1.0; // the first word sets the flag
            else
                return static_cast<double>(event.*field);
        },
        argument.Field);
}

// Every argument of every command is read into the field its row names, at both ends of its range
// and in each of its words, and refused just outside them; the other arguments are left alone.
TEST(ScriptTest, EveryArgumentIsReadIntoItsFieldWithinTheRangeItsRowGives)
{
    for (const ScriptVerbRow& row : ScriptVerbs) {
        std::span<const ScriptArgument> arguments = row.Arguments();
        for (size_t k = 0; k < arguments.size(); ++k) {
            for (const ArgumentCase& c : CasesOf(arguments[k])) {
                std::string text = std::string("1s ") + row.Name;
                for (size_t j = 0; j < arguments.size(); ++j)
                    text += " " + (j == k ? c.Text : Acceptable(arguments[j]));
                std::vector<ScriptEvent> events;
                std::string error;
                bool read = ParseScript(text, events, error);
                EXPECT_EQ(read, c.Holds.has_value()) << text << ": " << error;
                if (!read || !c.Holds)
                    continue;
                EXPECT_EQ(events[0].Verb.Name(), std::string_view(row.Name)) << text;
                EXPECT_EQ(FieldValue(events[0], arguments[k]), *c.Holds) << text;
            }
        }
    }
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
        BadEvent{"1s teleport 1 2", "unknown command; accepted: key, close, resize, move, activate"},
        BadEvent{"1s", "no command after the time; accepted: key, close"},
        BadEvent{"close", "does not start with a time"}, BadEvent{"1.5 close", "does not start with a time"},
        BadEvent{"-1s close", "does not start with a time"}, BadEvent{"1h close", "does not start with a time"},
        BadEvent{"1s close now", "close takes no arguments; accepted is TIME close"},
        BadEvent{"1s key Space down",
                 "NAME cannot be 'Space'; accepted is TIME key NAME ACTION; NAME (the key): Left, Right, Up, Down or "
                 "Escape; ACTION (what it does): down or up"},
        BadEvent{"1s key Left sideways", "ACTION cannot be 'sideways'"},
        BadEvent{"1s key Left", "key takes 2 arguments; accepted is TIME key NAME ACTION"},
        BadEvent{"1s resize 0 600",
                 "WIDTH cannot be '0'; accepted is TIME resize WIDTH HEIGHT; WIDTH (the client area's width, pixels): "
                 "1 to 16384; HEIGHT (its height, pixels): 1 to 16384"},
        BadEvent{"1s resize 800", "resize takes 2 arguments"}, BadEvent{"1s move 1.5 2", "X cannot be '1.5'"},
        BadEvent{"1s post-quit 2147483648", "CODE cannot be '2147483648'; accepted is TIME post-quit CODE; CODE (its "
                                            "wParam): -2147483648 to 2147483647"},
        BadEvent{"1s refresh 0", "HZ cannot be '0'; accepted is TIME refresh HZ; HZ (the new rate, hertz): 1 to 1000"},
        BadEvent{"1s stall 60001", "MS cannot be '60001'; accepted is TIME stall MS; MS (milliseconds): 0 to 60000"},
        BadEvent{"1s gpu-stall -1", "accepted is TIME gpu-stall MS"},
        BadEvent{"1s gpu-ms 1000.5", "MS cannot be '1000.5'; accepted is TIME gpu-ms MS; MS (milliseconds): 0 to 1000"},
        BadEvent{"1s gpu-ms", "gpu-ms takes 1 argument"},
        BadEvent{"1s refuse-presents 0", "N cannot be '0'; accepted is TIME refuse-presents N; N (how many): 1 to"},
        BadEvent{"1s minimize 2", "minimize takes no arguments"}, BadEvent{"1s restore now", "restore takes no"},
        BadEvent{"1s maximize", "stall, gpu-stall, gpu-ms, refuse-presents"}),
    TestSupport::PrintedName());

// Every command once, each argument at an acceptable value.
std::string EveryCommand()
{
    std::string script;
    for (const ScriptVerbRow& row : ScriptVerbs) {
        script += std::string("1s ") + row.Name;
        for (const ScriptArgument& argument : row.Arguments()) {
            script += ' ';
            script += Acceptable(argument);
        }
        script += "; ";
    }
    return script;
}

// A command whose owner is missing would stop the run with 64 as it starts.
TEST(ScriptTest, AMachineWithEveryLayerTakesEveryCommand)
{
    EXPECT_EXIT(
        {
            TestSupport::StartSession({{"PLAINPANE_SIM_SCRIPT", EveryCommand()}});
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(ScriptTest, ACommandWhoseOwnerIsNotOnTheMachineStopsTheRunNamingTheOwner)
{
    Settings settings = TestSupport::VirtualSettings({{"PLAINPANE_SIM_SCRIPT", "1s stall 5; 2s gpu-ms 2"}});
    Machine machine(settings, nullptr);
    EXPECT_EXIT(machine.Start(), testing::ExitedWithCode(64),
                "PLAINPANE_SIM_SCRIPT: 'gpu-ms' needs D3D12, which this run does not have");
}

// The README's list of the script's commands is the table's, row for row.
TEST(ScriptTest, TheReadmeListsEveryCommandAsItsRowDescribesIt)
{
    std::vector<std::string> expected;
    for (const ScriptVerbRow& row : ScriptVerbs)
        expected.push_back("| `" + ScriptUsage(row) + "` | " + ScriptArgumentsAccepted(row) + " | " + row.Meaning +
                           " |");
    std::vector<std::string> listed = TestSupport::MarkdownTableRows(PLAINPANE_README,
                                                                     "| command | arguments | what happens |");
    EXPECT_EQ(listed, expected);
}

TEST(ScriptTest, HelpDescribesEveryCommandWithWhatItsArgumentsAccept)
{
    std::string help = DescribeScript();
    EXPECT_NE(help.find("  resize WIDTH HEIGHT: the user gives the window's client area a new size; WIDTH (the "
                        "client area's width, pixels): 1 to 16384; HEIGHT (its height, pixels): 1 to 16384\n"),
              std::string::npos)
        << help;
    EXPECT_NE(help.find("  close: the user clicks the window's close box\n"), std::string::npos) << help;
    for (const ScriptVerbRow& row : ScriptVerbs)
        EXPECT_NE(help.find("  " + ScriptUsage(row) + ": " + row.Meaning), std::string::npos) << row.Name;
}

} // namespace
} // namespace Sim
