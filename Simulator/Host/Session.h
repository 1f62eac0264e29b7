// One run of the simulated machine: the machine and every layer on it, built in order and taken
// down in reverse. The process entry runs the program in one; tests build one to run the program,
// or a single operation of it, on a machine with the settings they choose.
#pragma once

#include "Simulator/D3D12/System.h"
#include "Simulator/Display/System.h"
#include "Simulator/Dxgi/System.h"
#include "Simulator/Machine/Fatal.h"
#include "Simulator/Machine/Machine.h"
#include "Simulator/Machine/Settings.h"
#include "Simulator/Machine/Trace.h"
#include "Simulator/Win32/System.h"

#include <memory>
#include <string>

namespace Host {

class PacingHistory;
class PacingPicture;
class RealClock;
class RealTimeHost;
class TimelineFile;
class TraceFiles;

class Session {
public:
    // `application` is the program's name, as the trace reports it. Without `keepRecords` the trace
    // keeps in memory only the summary's figures (the process entry needs no more: the trace files
    // are written as the run goes, whether the records are kept or not).
    explicit Session(const Sim::Settings& settings, std::string application = "Plainpane", bool keepRecords = true);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Sim::Machine& Machine() { return *TheMachine; }
    Sim::Trace& Trace() { return TheTrace; }
    Win32::System& Win32() { return *TheWin32; }
    Display::System& Display() { return *TheDisplay; }
    D3D12::System& D3D12() { return *TheD3D12; }
    Dxgi::System& Dxgi() { return *TheDxgi; }

    // Checks the settings against what the layers provide, starts the script and, when the
    // settings ask for a trace or a timeline, starts their files. From then on a run the machine stops (a broken
    // rule, a hang) still ends its trace and writes its summary line.
    void Start();

    // The program has returned `exitCode`: ends the trace and writes the screenshot and the timeline
    // when the settings ask for them, and prints the summary line unless they ask for quiet. Returns
    // the code the run ends with: the program's, or 71 when a file could not be written (each
    // failure is said on standard error, and the summary line gives 71 and the program's code).
    int Finish(int exitCode);

private:
    void Stopped(Sim::ExitCode code);
    bool EndTrace();
    bool WritePacingScreenshot();
    bool EndTimeline();

    const std::string Application;
    std::unique_ptr<RealClock> Clock;
    std::unique_ptr<Sim::Machine> TheMachine;
    std::unique_ptr<TraceFiles> Files; // goes after the trace, which writes to it
    std::unique_ptr<TimelineFile> TimelineOut;
    std::unique_ptr<Sim::Timeline> TheTimeline; // recorded into by the layers, written to TimelineOut
    Sim::Trace TheTrace;
    std::unique_ptr<Win32::System> TheWin32;
    std::unique_ptr<Display::System> TheDisplay;
    std::unique_ptr<D3D12::System> TheD3D12;
    std::unique_ptr<Dxgi::System> TheDxgi;
    // The last seconds' refreshes, when the pacing view, the running line or the pacing screenshot
    // shows them; and the picture the pacing screenshot draws of them.
    std::unique_ptr<PacingHistory> History;
    std::unique_ptr<PacingPicture> PacingShot;
    std::unique_ptr<RealTimeHost> Outside; // real time only: Ctrl-C, and the window or the heartbeat
};

} // namespace Host
