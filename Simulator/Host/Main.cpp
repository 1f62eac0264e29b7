// The process entry on Linux: reads the machine's settings, tries the files the run is to write,
// builds the machine, runs the program's wWinMain on it and ends with the program's exit code.
//
// A process's exit status has 8 bits here, so a code that does not fit (the program's 2989 after a
// failed start-up) shows fully only in the summary line; the status keeps its low 8 bits, except
// that a code other than 0 whose low 8 bits are 0 (256, -512) ends with 1: no failure reads as
// success.
#include "Simulator/Host/OutputFiles.h"
#include "Simulator/Host/Session.h"
#include "Simulator/Host/Summary.h"
#include "Simulator/Host/Watchdog.h"
#include "Simulator/Machine/Fatal.h"
#include "Simulator/Win32/System.h"

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

extern char** environ;

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previousInstance, LPWSTR commandLine, int showCommand);

namespace {

Sim::Environment ReadEnvironment()
{
    Sim::Environment environment;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        size_t equals = text.find('=');
        if (equals != std::string::npos)
            environment[text.substr(0, equals)] = text.substr(equals + 1);
    }
    return environment;
}

// The program takes no arguments; the machine answers --help (or -h) alone with its settings and
// its script's commands, and refuses anything else, so that a user who tries an option learns
// where the settings are.
std::optional<int> AnswerArguments(int argc, char** argv)
{
    if (argc <= 1)
        return std::nullopt;
    std::string first = argv[1];
    if (argc == 2 && (first == "--help" || first == "-h")) {
        std::printf("%s runs on the simulated machine. The program takes no arguments; the machine is set\n"
                    "with these environment variables:\n%s"
                    "The script's events, TIME COMMAND ARGS separated by ';' (TIME since the machine's start,\n"
                    "such as 500ms, 2.5s or 750us), take these commands:\n%s",
                    std::filesystem::path(argv[0]).filename().c_str(), Sim::DescribeSettings().c_str(),
                    Sim::DescribeScript().c_str());
        return 0;
    }
    std::fprintf(stderr, "simulator: the program takes no arguments; the machine is set with PLAINPANE_SIM_* "
                         "variables (--help lists them)\n");
    return static_cast<int>(Sim::ExitCode::BadSettings);
}

} // namespace

int main(int argc, char** argv)
{
    if (std::optional<int> answered = AnswerArguments(argc, argv))
        return *answered;
    std::string error;
    std::optional<Sim::Settings> settings = Sim::ParseSettings(ReadEnvironment(), error);
    if (settings)
        error = Host::CheckOutputFiles(*settings);
    if (!settings || !error.empty()) {
        std::fprintf(stderr, "simulator: %s\n", error.c_str());
        return static_cast<int>(Sim::ExitCode::BadSettings);
    }
    // The trace, when asked for, is written as the run goes: nothing in the process reads its
    // records, so none is kept in memory and a run of any length stays flat.
    Host::Session session(*settings, std::filesystem::path(argv[0]).filename().string(), false);
    session.Start();
    Host::StartWatchdog(session.Machine());
    wchar_t commandLine[] = L"";
    int exitCode = wWinMain(Win32::ProcessInstance(), nullptr, commandLine, SW_SHOWDEFAULT);
    Host::StopWatchdog();
    return Host::ExitStatus(session.Finish(exitCode));
}
