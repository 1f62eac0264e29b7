#include "Simulator/Host/Session.h"

#include "Simulator/Host/RealClock.h"
#include "Simulator/Host/RealTimeHost.h"
#include "Simulator/Host/Screenshot.h"
#include "Simulator/Host/Summary.h"
#include "Simulator/Host/TraceFiles.h"
#include "Simulator/Machine/Fatal.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace Sim {

namespace {

// `what` names the file in the message when it cannot be written.
bool WriteFile(const std::string& path, const std::string& text, const char* what)
{
    errno = 0;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (file)
        return true;
    std::string why = errno ? std::string(": ") + std::strerror(errno) : "";
    Warn(std::string("host failure: could not write ") + what + " " + path + why);
    return false;
}

} // namespace

Session::Session(const Settings& settings, std::string application, bool keepRecords)
    : Application(std::move(application)), TheTrace(keepRecords)
{
    if (settings.Clock == ClockKind::Real)
        Clock = std::make_unique<RealClock>();
    TheMachine = std::make_unique<Sim::Machine>(settings, Clock.get());
    TheWin32 = std::make_unique<Win32::System>(*TheMachine);
    TheDisplay = std::make_unique<Display::System>(*TheMachine, TheTrace);
    TheD3D12 = std::make_unique<D3D12::System>(*TheMachine, *TheWin32);
    TheDxgi = std::make_unique<Dxgi::System>(*TheMachine, TheTrace, *TheWin32, *TheDisplay, *TheD3D12);
    if (Clock)
        Outside = std::make_unique<RealTimeHost>(*Clock, *TheMachine, TheTrace, *TheWin32, *TheDisplay, Application);
}

Session::~Session()
{
    SetStopHandler(nullptr);
    TheDxgi.reset();
    TheD3D12.reset();
    TheDisplay.reset();
    Outside.reset();
    TheWin32.reset();
    TheMachine.reset();
}

void Session::Start()
{
    TheMachine->Start();
    const Settings& settings = TheMachine->Config();
    if (!settings.TracePrefix.empty()) {
        Files = std::make_unique<TraceFiles>(settings.TracePrefix, Application, TheTrace.ProbeColumns());
        TheTrace.StreamTo(*Files);
    }
    SetStopHandler([this](ExitCode code) { Stopped(code); });
}

// A file the run was asked to write and lost fails the run, whatever the program returned: nothing
// it asked for may go missing without the exit code saying so.
int Session::Finish(int exitCode)
{
    SetStopHandler(nullptr);
    const Settings& settings = TheMachine->Config();
    bool written = EndTrace();
    if (!settings.ScreenshotPath.empty())
        written = WriteScreenshot(TheDisplay->Screen, settings.ScreenshotPath) && written;
    if (const Timeline* timeline = TheMachine->Recording())
        written = WriteFile(settings.TimelinePath, timeline->Json(Application), "the timeline") && written;
    int code = written ? exitCode : static_cast<int>(ExitCode::HostFailure);
    std::string how = written ? ""
                              : "the host lost a file of the run; the program returned " + std::to_string(exitCode);
    if (!settings.Quiet)
        PrintSummary(*TheMachine, TheTrace, code, how);
    return code;
}

// The program was stopped in the middle of whatever it did; what the trace holds up to now is
// complete, and the presents still on their way show as on their way. A bad setting stops a run
// that has nothing to show.
void Session::Stopped(ExitCode code)
{
    if (code == ExitCode::BadSettings)
        return;
    if (!TheMachine->OnMainThread()) {
        Warn(std::string("no summary") + (Files ? ", and the trace files end short of the stop" : "") +
             ": the run stopped on a thread other than the machine's");
        return;
    }
    const Settings& settings = TheMachine->Config();
    bool traced = Files != nullptr;
    bool written = EndTrace();
    if (const Timeline* timeline = TheMachine->Recording())
        WriteFile(settings.TimelinePath, timeline->Json(Application), "the timeline");
    std::string how = !traced   ? "the machine stopped the run"
                      : written ? "the machine stopped the run; the trace holds it up to the stop"
                                : "the machine stopped the run; the trace could not be written whole";
    if (!settings.Quiet)
        std::fprintf(stderr, "%s\n", SummaryLine(*TheMachine, TheTrace, static_cast<int>(code), how).c_str());
}

// The presents still on their way go to the files as they are. True when there was no trace
// to end.
bool Session::EndTrace()
{
    if (!Files)
        return true;
    Files->Ending();
    TheTrace.EndStream();
    bool written = Files->Close();
    Files.reset();
    return written;
}

} // namespace Sim
