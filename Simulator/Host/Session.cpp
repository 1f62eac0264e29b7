#include "Simulator/Host/Session.h"

#include "Simulator/Host/RealClock.h"
#include "Simulator/Host/RealTimeHost.h"
#include "Simulator/Host/Screenshot.h"
#include "Simulator/Host/Summary.h"
#include "Simulator/Machine/Fatal.h"

#include <cstdio>
#include <fstream>

namespace Sim {

namespace {

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file)
        Warn("could not write the trace file " + path);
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
        Outside = std::make_unique<RealTimeHost>(*Clock, *TheMachine, TheTrace, *TheWin32, *TheDisplay,
                                                 Application);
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
    SetStopHandler([this](ExitCode code) { Stopped(code); });
}

void Session::Finish(int exitCode)
{
    SetStopHandler(nullptr);
    const Settings& settings = TheMachine->Config();
    if (!settings.TracePrefix.empty())
        WriteTrace(settings.TracePrefix);
    if (!settings.ScreenshotPath.empty())
        WriteScreenshot(TheDisplay->Screen, settings.ScreenshotPath);
    if (!settings.Quiet)
        PrintSummary(*TheMachine, TheTrace, exitCode);
}

// The program was stopped in the middle of whatever it did; what the trace holds up to now is
// complete, the presents still on their way show as not displayed. A bad setting stops a run that
// has nothing to show.
void Session::Stopped(ExitCode code)
{
    if (code == ExitCode::BadSettings)
        return;
    if (!TheMachine->OnMainThread()) {
        Warn("no trace and no summary: the run stopped on a thread other than the machine's");
        return;
    }
    const Settings& settings = TheMachine->Config();
    if (!settings.TracePrefix.empty())
        WriteTrace(settings.TracePrefix);
    std::string how = settings.TracePrefix.empty() ? "the machine stopped the run"
                                                   : "the machine stopped the run; the trace holds it up to the stop";
    if (!settings.Quiet)
        std::fprintf(stderr, "%s\n", SummaryLine(*TheMachine, TheTrace, static_cast<int>(code), how).c_str());
}

void Session::WriteTrace(const std::string& prefix)
{
    WriteFile(prefix + ".presents.csv", PresentsCsv(TheTrace, Application));
    WriteFile(prefix + ".refreshes.csv", RefreshesCsv(TheTrace));
}

} // namespace Sim
