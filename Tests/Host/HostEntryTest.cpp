// The real process entry, run as a child process: the settings it reads, the exit codes it ends
// with and the summary line it prints.
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct ChildRun {
    int ExitCode = -1;
    std::string Output; // standard output and standard error together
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
    for (const char* settings :
         {"PLAINPANE_SIM_CLOCK=sundial", "PLAINPANE_SIM_CLOCK=virtual PLAINPANE_SIM_FAIL=Nonsense",
          "PLAINPANE_SIM_REFRESH_HZ=-60", "PLAINPANE_SIM_CLOK=virtual"}) {
        ChildRun run = RunProgram(settings);
        EXPECT_EQ(run.ExitCode, 64) << settings << "\n" << run.Output;
        EXPECT_EQ(run.Output.find("exit code"), std::string::npos) << settings << "\n" << run.Output;
    }
    EXPECT_NE(
        RunProgram("PLAINPANE_SIM_CLOCK=sundial").Output.find("PLAINPANE_SIM_CLOCK=sundial: accepted: real, virtual"),
        std::string::npos);
}

TEST(HostEntryTest, TheMachineAnswersHelpAloneAndRefusesEveryOtherArgument)
{
    struct Case {
        const char* Arguments;
        int ExitCode;
        const char* Says;
    };
    for (Case c :
         {Case{"--help", 0, "PLAINPANE_SIM_CLOCK: real, virtual (default: real)"},
          Case{"-h", 0, "PLAINPANE_SIM_REFRESH_HZ: "},
          Case{"--help", 0, "take these commands:\n  key NAME ACTION: the key goes down or up"},
          Case{"--help", 0, "\n  gpu-ms MS: from then on every executed command list takes MS of GPU time"},
          Case{"--help", 0, "\n  refuse-presents N: the next N presents are refused; N (how many): 1 to 1000000\n"},
          Case{"--duration 1s", 64, "takes no arguments"}, Case{"--help --help", 64, "takes no arguments"},
          Case{"shaders.hlsl", 64, "(--help lists them)"}}) {
        ChildRun run = RunProgram("PLAINPANE_SIM_CLOCK=virtual PLAINPANE_SIM_DURATION=1s", c.Arguments);
        EXPECT_EQ(run.ExitCode, c.ExitCode) << c.Arguments << "\n" << run.Output;
        EXPECT_NE(run.Output.find(c.Says), std::string::npos) << c.Arguments << "\n" << run.Output;
        EXPECT_EQ(run.Output.find("exit code"), std::string::npos) << "the program ran\n" << run.Output;
    }
}

std::string Contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(HostEntryTest, AnOutputFileThatCannotBeWrittenStopsTheRunWith64BeforeTheProgramStarts)
{
    TestSupport::TemporaryFolder folder("HostEntry");
    std::ofstream(folder / "file") << "a file, not a folder";
    std::filesystem::create_directory(folder / "shot.png");
    std::filesystem::create_directory(folder / "run.presents.csv");
    struct Case {
        std::string Setting;
        std::string Message;
    };
    const Case cases[] = {
        {"PLAINPANE_SIM_TRACE=" + folder / "missing/run", "PLAINPANE_SIM_TRACE=" + folder / "missing/run" +
                                                              ": cannot write " + folder / "missing/run.presents.csv" +
                                                              ": the folder " + folder / "missing" + " does not exist"},
        {"PLAINPANE_SIM_SCREENSHOT=" + folder / "file/shot.png",
         ": cannot write " + folder / "file/shot.png" + ": a part of " + folder / "file" + " is not a folder"},
        {"PLAINPANE_SIM_SCREENSHOT=" + folder / "shot.png",
         ": cannot write " + folder / "shot.png" + ": it is a folder"},
        {"PLAINPANE_SIM_TRACE=" + folder / "run", ": cannot write " + folder / "run.presents.csv" + ": it is a folder"},
        {"PLAINPANE_SIM_PACING_SCREENSHOT=" + folder / "shot.png",
         "PLAINPANE_SIM_PACING_SCREENSHOT=" + folder / "shot.png" + ": cannot write " + folder / "shot.png" +
             ": it is a folder"},
        {"PLAINPANE_SIM_TIMELINE=" + folder / "missing/run.json",
         "PLAINPANE_SIM_TIMELINE=" + folder / "missing/run.json" + ": cannot write " + folder / "missing/run.json" +
             ": the folder " + folder / "missing" + " does not exist"},
        // A device is no trace prefix, and no file of the run is made among the devices, root or not.
        {"PLAINPANE_SIM_TRACE=/dev/null",
         "PLAINPANE_SIM_TRACE=/dev/null: cannot write /dev/null.presents.csv: it would be a file in /dev"},
        {"PLAINPANE_SIM_TIMELINE=/dev/full.json",
         "PLAINPANE_SIM_TIMELINE=/dev/full.json: cannot write /dev/full.json: it would be a file in /dev"},
        {"PLAINPANE_SIM_SCREENSHOT=/dev/../dev/shot.png",
         ": cannot write /dev/../dev/shot.png: it would be a file in /dev"},
    };
    for (const Case& c : cases) {
        ChildRun run = RunProgram("PLAINPANE_SIM_CLOCK=virtual PLAINPANE_SIM_DURATION=1s " + c.Setting);
        EXPECT_EQ(run.ExitCode, 64) << run.Output;
        EXPECT_NE(run.Output.find(c.Message), std::string::npos) << c.Message << "\n" << run.Output;
        EXPECT_EQ(run.Output.find("exit code"), std::string::npos) << "the program ran\n" << run.Output;
    }
    for (const char* made : {"/dev/null.presents.csv", "/dev/null.refreshes.csv", "/dev/full.json", "/dev/shot.png"})
        EXPECT_FALSE(std::filesystem::exists(made)) << made;
}

// A file that root made in /dev earlier (as a run used to) is not written again either.
TEST(HostEntryTest, AFileLeftAmongTheDevicesIsABadSetting)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can make a file in /dev";
    const std::string left = "/dev/plainpane-host-entry-test.json";
    std::ofstream(left) << "left by an earlier run";
    ChildRun run = RunProgram("PLAINPANE_SIM_CLOCK=virtual PLAINPANE_SIM_DURATION=1s PLAINPANE_SIM_TIMELINE=" + left);
    EXPECT_EQ(run.ExitCode, 64) << run.Output;
    EXPECT_NE(run.Output.find(": cannot write " + left + ": it would be a file in /dev"), std::string::npos)
        << run.Output;
    EXPECT_EQ(Contents(left), "left by an earlier run");
    std::filesystem::remove(left);
}

TEST(HostEntryTest, AFolderWithoutPermissionToWriteIsABadSetting)
{
    TestSupport::TemporaryFolder folder("HostEntry");
    std::filesystem::create_directory(folder / "locked");
    std::filesystem::permissions(folder / "locked",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Permissions do not hold root back; sysfs refuses new files to everybody.
    std::string path = geteuid() == 0 ? "/sys/plainpane-test.png" : folder / "locked/shot.png";
    ChildRun run = RunProgram("PLAINPANE_SIM_CLOCK=virtual PLAINPANE_SIM_SCREENSHOT=" + path);
    EXPECT_EQ(run.ExitCode, 64) << run.Output;
    EXPECT_NE(run.Output.find("PLAINPANE_SIM_SCREENSHOT=" + path + ": cannot write " + path + ": "), std::string::npos)
        << run.Output;
    bool named = run.Output.find("no permission to write it") != std::string::npos ||
                 run.Output.find("the file system is read-only") != std::string::npos;
    EXPECT_TRUE(named) << run.Output;
    std::filesystem::permissions(folder / "locked", std::filesystem::perms::owner_all);
}

TEST(HostEntryTest, TryingTheOutputFilesLeavesThemAsTheyWere)
{
    TestSupport::TemporaryFolder folder("HostEntry");
    std::ofstream(folder / "earlier.presents.csv") << "an earlier run's trace";
    ChildRun run = RunProgram("PLAINPANE_SIM_CLOCK=virtual PLAINPANE_SIM_TRACE=" + folder / "earlier" +
                              " PLAINPANE_SIM_SCREENSHOT=" + folder / "missing/shot.png");
    EXPECT_EQ(run.ExitCode, 64) << run.Output;
    EXPECT_EQ(Contents(folder / "earlier.presents.csv"), "an earlier run's trace");
    EXPECT_FALSE(std::filesystem::exists(folder / "earlier.refreshes.csv")) << "the file made to try it is left";
    // Files that can be written do not stop the run, and it writes them.
    run = RunProgram("PLAINPANE_SIM_CLOCK=virtual PLAINPANE_SIM_DURATION=1s PLAINPANE_SIM_TRACE=" + folder / "earlier");
    EXPECT_EQ(run.ExitCode, 7) << run.Output;
    EXPECT_TRUE(Contents(folder / "earlier.presents.csv").starts_with("Application,"))
        << Contents(folder / "earlier.presents.csv");
    EXPECT_TRUE(std::filesystem::exists(folder / "earlier.refreshes.csv"));
}

// The machine time a summary line gives, in seconds; -1 without one.
double MachineSeconds(const std::string& output)
{
    size_t end = output.rfind(" s of machine time");
    size_t start = end == std::string::npos ? end : output.rfind(' ', end - 1);
    return start == std::string::npos ? -1.0 : std::stod(output.substr(start + 1, end - start - 1));
}

// The trace is written as the run goes; a file that stops taking it (here a full device, from the
// first batch of rows, some 48 s in) is a failure of the host: the run stops there, said once, with
// 71 in its summary line and its other file written.
TEST(HostEntryTest, ATraceFileThatCannotBeWrittenDuringTheRunEndsItWith71)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    TestSupport::TemporaryFolder folder("HostEntry");
    std::filesystem::create_symlink("/dev/full", folder / "run.refreshes.csv");
    ChildRun run = RunProgram("PLAINPANE_SIM_CLOCK=virtual PLAINPANE_SIM_DURATION=120s PLAINPANE_SIM_TRACE=" +
                              folder / "run");
    EXPECT_EQ(run.ExitCode, 71) << run.Output;
    std::string message = "simulator: host failure: could not write the trace file " + folder / "run.refreshes.csv" +
                          ": No space left on device\n";
    size_t said = run.Output.find(message);
    EXPECT_NE(said, std::string::npos) << run.Output;
    EXPECT_EQ(run.Output.find(message, said + 1), std::string::npos) << "said once\n" << run.Output;
    EXPECT_NE(run.Output.find("simulator: exit code 71 (the machine stopped the run; the trace could not be written "
                              "whole); "),
              std::string::npos)
        << run.Output;
    double stoppedAt = MachineSeconds(run.Output);
    EXPECT_GT(stoppedAt, 10.0) << run.Output;
    EXPECT_LT(stoppedAt, 60.0) << "the run went on after the failure\n" << run.Output;
    EXPECT_TRUE(Contents(folder / "run.presents.csv").starts_with("Application,"))
        << Contents(folder / "run.presents.csv");
}

TEST(HostEntryTest, AProgramThatOutlivesItsWindowEndsWith124NamingItsLastCall)
{
    ChildRun run = RunProgram(
        "PLAINPANE_SIM_CLOCK=virtual PLAINPANE_SIM_DURATION=1s PLAINPANE_SIM_FAIL=CreateWindowExW");
    EXPECT_EQ(run.ExitCode, 124) << run.Output;
    EXPECT_NE(run.Output.find("its last platform call was WaitForSingleObject"), std::string::npos) << run.Output;
}

} // namespace
