#include "Simulator/Host/Session.h"

#include "Simulator/Host/PacingHistory.h"
#include "Simulator/Host/PacingPicture.h"
#include "Simulator/Host/RealClock.h"
#include "Simulator/Host/RealTimeHost.h"
#include "Simulator/Host/Screenshot.h"
#include "Simulator/Host/Summary.h"
#include "Simulator/Host/TimelineFile.h"
#include "Simulator/Host/TraceFiles.h"
#include "Simulator/Machine/Fatal.h"

#include <cstdio>

namespace Host {

Session::Session(const Sim::Settings& settings, std::string application, bool keepRecords)
    : Application(std::move(application)), TheTrace(keepRecords)
{
    if (settings.Clock == Sim::ClockKind::Real)
        Clock = std::make_unique<RealClock>();
    TheMachine = std::make_unique<Sim::Machine>(settings, Clock.get());
    TheWin32 = std::make_unique<Win32::System>(*TheMachine);
    TheDisplay = std::make_unique<Display::System>(*TheMachine, TheTrace);
    TheD3D12 = std::make_unique<D3D12::System>(*TheMachine, *TheWin32);
    TheDxgi = std::make_unique<Dxgi::System>(*TheMachine, TheTrace, *TheWin32, *TheDisplay, *TheD3D12);
    if (!settings.PacingScreenshotPath.empty())
        PacingShot = std::make_unique<PacingPicture>("PLAINPANE_SIM_PACING_SCREENSHOT");
    if (PacingShot || RealTimeHost::NeedsHistory(settings)) {
        History = std::make_unique<PacingHistory>();
        // Before the host's observers, which show the history as it stands after this refresh.
        TheDisplay->Screen.Observe([this](const Sim::RefreshRecord& refresh, const Display::Screen&) {
            History->Add(refresh, TheTrace.Figures());
        });
    }
    if (Clock)
        Outside = std::make_unique<RealTimeHost>(*Clock, *TheMachine,
                                                 RealTimeHost::NeedsHistory(settings) ? History.get() : nullptr,
                                                 *TheWin32, *TheDisplay, Application);
}

Session::~Session()
{
    Sim::SetStopHandler(nullptr);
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
    const Sim::Settings& settings = TheMachine->Config();
    if (!settings.TracePrefix.empty()) {
        Files = std::make_unique<TraceFiles>(settings.TracePrefix, Application, TheTrace.ProbeColumns());
        TheTrace.StreamTo(*Files);
    }
    if (!settings.TimelinePath.empty()) {
        TimelineOut = std::make_unique<TimelineFile>(settings.TimelinePath);
        TheTimeline = std::make_unique<Sim::Timeline>(*TimelineOut, Application);
        TheMachine->Record(TheTimeline.get());
    }
    Sim::SetStopHandler([this](Sim::ExitCode code) { Stopped(code); });
}

// A file the run was asked to write and lost fails the run, whatever the program returned: nothing
// it asked for may go missing without the exit code saying so.
int Session::Finish(int exitCode)
{
    Sim::SetStopHandler(nullptr);
    const Sim::Settings& settings = TheMachine->Config();
    bool written = EndTrace();
    if (!settings.ScreenshotPath.empty())
        written = WriteScreenshot(TheDisplay->Screen, settings.ScreenshotPath) && written;
    written = WritePacingScreenshot() && written;
    written = EndTimeline() && written;
    int code = written ? exitCode : static_cast<int>(Sim::ExitCode::HostFailure);
    std::string how = written ? ""
                              : "the host lost a file of the run; the program returned " + std::to_string(exitCode);
    if (!settings.Quiet)
        PrintSummary(*TheMachine, TheTrace, code, how);
    return code;
}

// The program was stopped in the middle of whatever it did; what the trace holds up to now is
// complete, and the presents still on their way show as on their way. A bad setting stops a run
// that has nothing to show.
void Session::Stopped(Sim::ExitCode code)
{
    if (code == Sim::ExitCode::BadSettings)
        return;
    if (!TheMachine->OnMainThread()) {
        Sim::Warn(std::string("no summary") + (Files ? ", and the trace files end short of the stop" : "") +
                  ": the run stopped on a thread other than the machine's");
        return;
    }
    const Sim::Settings& settings = TheMachine->Config();
    bool traced = Files != nullptr;
    bool written = EndTrace();
    EndTimeline();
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

// The pacing view as it stands now. True when none was asked for.
bool Session::WritePacingScreenshot()
{
    if (!PacingShot)
        return true;
    const Canvas& picture = PacingShot->Draw(*History, Application, TheDisplay->Monitor.RateHz());
    return WritePng(picture.Image(), TheMachine->Config().PacingScreenshotPath, "the pacing screenshot");
}

// What is still open ends where the run stopped. True when there was no timeline to end.
bool Session::EndTimeline()
{
    if (!TheTimeline)
        return true;
    TheMachine->Record(nullptr);
    TheTimeline->Close(TheMachine->Now());
    TheTimeline.reset();
    bool written = TimelineOut->Close();
    TimelineOut.reset();
    return written;
}

} // namespace Host
