// Runs a built program as a user would: in its own folder, with machine settings in its
// environment, and collects what it printed and how it ended.
#pragma once

#include <map>
#include <string>

struct ProgramResult {
    int Status = -1;    // the exit status (the low 8 bits of the exit code), or -1 when it died
    std::string Output; // standard output
    std::string Errors; // standard error: the machine's messages and summary
};

// Settings are given without their PLAINPANE_SIM_ prefix; the clock is virtual and the display
// headless unless they say otherwise, and the settings that every run of the program needs
// (cmake/Programs.cmake: PeerVsync's rules reported) come first. No other PLAINPANE_SIM_ variable
// of the test's own environment reaches the program.
ProgramResult RunProgram(const std::string& path, const std::map<std::string, std::string>& settings,
                         const std::string& workingDirectory = "");

// The program's full exit code as the summary line reports it, or -1 when there is no summary.
int SummaryExitCode(const ProgramResult& result);
// The machine time the run took, in seconds, as the summary line reports it; NaN when there is none.
double SummaryMachineSeconds(const ProgramResult& result);
