// Machine settings: every value is checked, and a bad one is named with what is accepted.
#include "Simulator/Machine/Settings.h"

#include <gtest/gtest.h>

namespace Sim {
namespace {

std::optional<Settings> Parse(const Environment& environment, std::string& error)
{
    return ParseSettings(environment, error);
}

struct BadValue {
    const char* Variable;
    const char* Value;
    const char* Accepted; // a part of the message that says what would have been accepted
};

void PrintTo(const BadValue& c, std::ostream* out)
{
    *out << "PLAINPANE_SIM_" << c.Variable << "=\"" << c.Value << '"';
}

class BadSettingTest : public testing::TestWithParam<BadValue> {};

TEST_P(BadSettingTest, NamesTheVariableTheValueAndWhatIsAccepted)
{
    const BadValue& bad = GetParam();
    std::string name = std::string("PLAINPANE_SIM_") + bad.Variable;
    std::string error;
    EXPECT_FALSE(Parse({{name, bad.Value}}, error));
    EXPECT_NE(error.find(name + "=" + bad.Value), std::string::npos) << error;
    EXPECT_NE(error.find(bad.Accepted), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadSettingTest,
    testing::Values(
        BadValue{"CLOCK", "sundial", "real, virtual"}, BadValue{"CLOCK", "", "real, virtual"},
        BadValue{"DISPLAY", "vga", "headless"}, BadValue{"REFRESH_HZ", "-60", "1 to 1000"},
        BadValue{"REFRESH_HZ", "0", "1 to 1000"}, BadValue{"REFRESH_HZ", "0.1", "1 to 1000"},
        BadValue{"REFRESH_HZ", "1000.5", "1 to 1000"}, BadValue{"REFRESH_HZ", "60Hz", "1 to 1000"},
        BadValue{"REFRESH_HZ", "+60", "1 to 1000"}, BadValue{"JITTER_US", "5001", "0 to 5000"},
        BadValue{"SEED", "-1", "unsigned 64-bit"}, BadValue{"SEED", "18446744073709551616", "unsigned 64-bit"},
        BadValue{"ADAPTERS", "hardware,quantum", "hardware, hardware-nofences"},
        BadValue{"ADAPTERS", "", "hardware, hardware-nofences"}, BadValue{"DPI_SCALE", "0.5", "from 1 to 4"},
        BadValue{"GPU_MS", "-1", "0 to 1000"}, BadValue{"CALL_US", "0", "more than 0"},
        BadValue{"DURATION", "10", "500ms, 2.5s or 10s"}, BadValue{"DURATION", "-1s", "500ms, 2.5s or 10s"},
        BadValue{"DURATION", "0s", "more than 0"}, BadValue{"DURATION", "2 s", "500ms, 2.5s or 10s"},
        BadValue{"FAIL", "CreateWindowExW#0", "Call#N (N from 1)"},
        BadValue{"FAIL", "Create Window", "Call#N (N from 1)"},
        BadValue{"FAIL", "CreateWindowExW#x", "Call#N (N from 1)"},
        BadValue{"SCREENSHOT", "shot.jpg", "ending in .png"}, BadValue{"PACING_SCREENSHOT", ".png", "ending in .png"},
        BadValue{"VALIDATION", "maybe", "abort, warn"}, BadValue{"QUIET", "yes", "1 (no summary), 0"},
        BadValue{"TRACE", "", "a path prefix"},
        BadValue{"SCRIPT", "1s explode", "unknown command; accepted: key, close"},
        BadValue{"SCRIPT", "soon close", "does not start with a time"}),
    [](const testing::TestParamInfo<BadValue>& info) {
        return std::to_string(info.index) + "_" + info.param.Variable;
    });

TEST(SettingsTest, AnUnknownMachineVariableIsRejectedWithTheListOfSettings)
{
    std::string error;
    EXPECT_FALSE(Parse({{"PLAINPANE_SIM_REFRESH", "60"}}, error));
    EXPECT_NE(error.find("PLAINPANE_SIM_REFRESH is not a machine setting"), std::string::npos) << error;
    EXPECT_NE(error.find("PLAINPANE_SIM_REFRESH_HZ: "), std::string::npos) << error;
}

TEST(SettingsTest, OtherVariablesAreNotTheMachinesConcern)
{
    std::string error;
    std::optional<Settings> settings = Parse({{"PATH", "/bin"}, {"PLAINPANE_SIMULATOR", "x"}}, error);
    ASSERT_TRUE(settings) << error;
    EXPECT_EQ(settings->Clock, ClockKind::Real);
    EXPECT_FALSE(settings->Duration);
}

TEST(SettingsTest, VirtualTimeEndsAfterTenSecondsUnlessToldOtherwise)
{
    std::string error;
    std::optional<Settings> defaulted = Parse({{"PLAINPANE_SIM_CLOCK", "virtual"}}, error);
    ASSERT_TRUE(defaulted) << error;
    EXPECT_EQ(defaulted->Duration, 10 * TicksPerSecond);
    std::optional<Settings> chosen = Parse({{"PLAINPANE_SIM_CLOCK", "virtual"}, {"PLAINPANE_SIM_DURATION", "2.5s"}},
                                           error);
    ASSERT_TRUE(chosen) << error;
    EXPECT_EQ(chosen->Duration, 25'000'000);
}

TEST(SettingsTest, AScriptEventAfterTheEndOfTheRunIsRefusedNamingTheEventAndTheDuration)
{
    struct Case {
        Environment Variables;
        const char* Message; // empty: accepted
    };
    const Case cases[] = {
        {{{"PLAINPANE_SIM_CLOCK", "virtual"}, {"PLAINPANE_SIM_SCRIPT", "1s activate; 10.5s post-quit 3"}},
         "PLAINPANE_SIM_SCRIPT: the event '10.5s post-quit' comes after the end of the run (the default duration of a "
         "virtual-time run, 10s; PLAINPANE_SIM_DURATION sets another)"},
        {{{"PLAINPANE_SIM_DURATION", "2.25s"}, {"PLAINPANE_SIM_SCRIPT", "2250001us stall 5"}},
         "PLAINPANE_SIM_SCRIPT: the event '2.250001s stall' comes after the end of the run (PLAINPANE_SIM_DURATION=2.25s)"},
        // At the very end the event still runs, before the machine closes the window.
        {{{"PLAINPANE_SIM_DURATION", "2s"}, {"PLAINPANE_SIM_SCRIPT", "2s close"}}, ""},
        // A real-time run without a duration has no end to be after.
        {{{"PLAINPANE_SIM_SCRIPT", "1000s close"}}, ""},
    };
    for (const Case& c : cases) {
        std::string error;
        std::optional<Settings> settings = Parse(c.Variables, error);
        EXPECT_EQ(error, c.Message);
        EXPECT_EQ(settings.has_value(), error.empty());
    }
}

TEST(SettingsTest, ValuesAreReadIntoTheRecord)
{
    std::string error;
    std::optional<Settings> settings = Parse({{"PLAINPANE_SIM_REFRESH_HZ", "59.94"},
                                              {"PLAINPANE_SIM_ADAPTERS", "software, hardware-nofences"},
                                              {"PLAINPANE_SIM_FAIL", "CreateWindowExW#2, VirtualAlloc"},
                                              {"PLAINPANE_SIM_SEED", "18446744073709551615"},
                                              {"PLAINPANE_SIM_SCRIPT", "1s close"}},
                                             error);
    ASSERT_TRUE(settings) << error;
    EXPECT_DOUBLE_EQ(settings->RefreshHz, 59.94);
    EXPECT_EQ(settings->Adapters, (std::vector<AdapterKind>{AdapterKind::Software, AdapterKind::HardwareNoFences}));
    ASSERT_EQ(settings->Fail.size(), 2u);
    EXPECT_EQ(settings->Fail[0].Call, "CreateWindowExW");
    EXPECT_EQ(settings->Fail[0].Occurrence, 2u);
    EXPECT_EQ(settings->Fail[1].Call, "VirtualAlloc");
    EXPECT_EQ(settings->Fail[1].Occurrence, 0u);
    EXPECT_EQ(settings->Seed, UINT64_MAX);
    EXPECT_EQ(settings->Script.size(), 1u);
}

// The display's rate and a list's GPU time come from a setting at the start and from a script
// command later: both take the same values.
TEST(SettingsTest, ASettingAndTheScriptCommandThatChangesItLaterTakeTheSameRange)
{
    struct Case {
        const char* Setting;
        const char* Command;
        double Low, High;
        std::vector<const char*> Values;
    };
    const Case cases[] = {
        {"PLAINPANE_SIM_REFRESH_HZ", "refresh", 1.0, 1000.0, {"0.1", "0.999", "1", "59.94", "1000", "1000.001"}},
        {"PLAINPANE_SIM_GPU_MS", "gpu-ms", 0.0, 1000.0, {"-0.001", "0", "0.25", "4", "1000", "1000.001"}},
    };
    for (const Case& c : cases) {
        for (const char* value : c.Values) {
            std::string error;
            bool setting = Parse({{c.Setting, value}}, error).has_value();
            std::vector<ScriptEvent> events;
            bool script = ParseScript(std::string("1s ") + c.Command + " " + value, events, error);
            EXPECT_EQ(setting, script) << c.Command << " " << value;
            EXPECT_EQ(setting, std::stod(value) >= c.Low && std::stod(value) <= c.High) << c.Setting << "=" << value;
        }
    }
}

} // namespace
} // namespace Sim
