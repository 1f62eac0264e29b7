#include "Simulator/Host/Session.h"

#include "Simulator/Host/RealClock.h"
#include "Simulator/Host/RealTimeHost.h"
#include "Simulator/Host/Screenshot.h"
#include "Simulator/Host/Summary.h"
#include "Simulator/Machine/Fatal.h"

#include <fstream>

namespace Sim {

namespace {

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file)
        Warn("could not write " + path);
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
}

void Session::Finish(int exitCode)
{
    const Settings& settings = TheMachine->Config();
    if (!settings.TracePrefix.empty())
        WriteTrace(settings.TracePrefix);
    if (!settings.ScreenshotPath.empty())
        WriteScreenshot(TheDisplay->Screen, settings.ScreenshotPath);
    if (const Timeline* timeline = TheMachine->Recording())
        WriteFile(settings.TimelinePath, timeline->Json(Application));
    if (!settings.Quiet)
        PrintSummary(*TheMachine, TheTrace, exitCode);
}

void Session::WriteTrace(const std::string& prefix)
{
    WriteFile(prefix + ".presents.csv", PresentsCsv(TheTrace, Application));
    WriteFile(prefix + ".refreshes.csv", RefreshesCsv(TheTrace));
}

} // namespace Sim
