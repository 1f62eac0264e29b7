// The real process entry, run as a child process: the settings it reads, the exit codes it ends
// with and the summary line it prints.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct ChildRun {
    int ExitCode = -1;
    std::string Output;  // standard output and standard error together
};

// Runs the tiny program with exactly these machine settings and nothing else in its environment.
ChildRun RunProgram(const std::string& settings, const std::string& arguments = "")
{
    std::string command = "env -i " + settings + " " HOST_ENTRY_PROGRAM " " + arguments + " 2>&1";
    ChildRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe))
        run.Output += buffer.data();
    int status = pclose(pipe);
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(HostEntryTest, TheProgramsExitCodeComesBackWithTheSummaryLine)
{
    ChildRun run = RunProgram("PLAINPANE_SIM_CLOCK=virtual PLAINPANE_SIM_DURATION=1s");
    EXPECT_EQ(run.ExitCode, 7) << run.Output;
    EXPECT_NE(run.Output.find("simulator: exit code 7; "), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("; 1.000 s of machine time"), std::string::npos) << run.Output;
}

TEST(HostEntryTest, QuietRunsPrintNoSummary)
{
    ChildRun run = RunProgram("PLAINPANE_SIM_CLOCK=virtual PLAINPANE_SIM_DURATION=1s PLAINPANE_SIM_QUIET=1");
    EXPECT_EQ(run.ExitCode, 7);
    EXPECT_EQ(run.Output, "");
}

TEST(HostEntryTest, BadSettingsStopTheRunWith64BeforeTheProgramStarts)
{
    for (const char* settings : {"PLAINPANE_SIM_CLOCK=sundial", "PLAINPANE_SIM_CLOCK=virtual PLAINPANE_SIM_FAIL=Nonsense",
                                 "PLAINPANE_SIM_REFRESH_HZ=-60", "PLAINPANE_SIM_CLOK=virtual"}) {
        ChildRun run = RunProgram(settings);
        EXPECT_EQ(run.ExitCode, 64) << settings << "\n" << run.Output;
        EXPECT_EQ(run.Output.find("exit code"), std::string::npos) << settings << "\n" << run.Output;
    }
    EXPECT_NE(RunProgram("PLAINPANE_SIM_CLOCK=sundial").Output.find("PLAINPANE_SIM_CLOCK=sundial: accepted: real, virtual"),
              std::string::npos);
}

TEST(HostEntryTest, TheMachineAnswersHelpAloneAndRefusesEveryOtherArgument)
{
    struct Case {
        const char* Arguments;
        int ExitCode;
        const char* Says;
    };
    for (Case c : {Case{"--help", 0, "PLAINPANE_SIM_CLOCK: real, virtual (default: real)"},
                   Case{"-h", 0, "PLAINPANE_SIM_REFRESH_HZ: "}, Case{"--duration 1s", 64, "takes no arguments"},
                   Case{"--help --help", 64, "takes no arguments"}, Case{"shaders.hlsl", 64, "(--help lists them)"}}) {
        ChildRun run = RunProgram("PLAINPANE_SIM_CLOCK=virtual PLAINPANE_SIM_DURATION=1s", c.Arguments);
        EXPECT_EQ(run.ExitCode, c.ExitCode) << c.Arguments << "\n" << run.Output;
        EXPECT_NE(run.Output.find(c.Says), std::string::npos) << c.Arguments << "\n" << run.Output;
        EXPECT_EQ(run.Output.find("exit code"), std::string::npos) << "the program ran\n" << run.Output;
    }
}

TEST(HostEntryTest, AProgramThatOutlivesItsWindowEndsWith124NamingItsLastCall)
{
    ChildRun run = RunProgram("PLAINPANE_SIM_CLOCK=virtual PLAINPANE_SIM_DURATION=1s PLAINPANE_SIM_FAIL=CreateWindowExW");
    EXPECT_EQ(run.ExitCode, 124) << run.Output;
    EXPECT_NE(run.Output.find("its last platform call was WaitForSingleObject"), std::string::npos) << run.Output;
}

} // namespace
