// Runs the program (Plainpane16) in-process on the simulated machine in virtual time, once per
// refresh rate and jitter, and prints how it paced: the share of refreshes that showed a new
// frame, the time from each present to the refresh that showed it, and how far the engine's
// prediction of each refresh was from the refresh's actual time, beside the floor that a perfect
// predictor has under the display's jitter. The figures are printed, never checked.
//
//     build/default/bin/PacingBenchmark [seconds]
#include "Engine/Platform/Clock.h"
#include "Engine/Platform/PumpingWait.h"
#include "Engine/Presentation/Presenter.h"
#include "Engine/Presentation/TimingModel.h"
#include "Engine/Renderer/Renderer.h"
#include "Simulator/Host/Session.h"
#include "Simulator/Machine/Settings.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previousInstance, LPWSTR commandLine, int showCommand);

namespace {

// The first stretch of each run, left out of every figure: start-up and the model's first samples.
constexpr double WarmUpSeconds = 0.5;

struct Scenario {
    const char* RefreshHz;
    double JitterUs;
};

// The timing model as the program knew it when a refresh came, and that refresh.
struct Sighting {
    Presenter Model;
    uint64_t Vblank = 0;
    Sim::Ticks Time = 0;
};

struct Figures {
    double NewFrameShare = 0.0;
    double DisplayedMedianMs = 0.0;
    double DisplayedP99Ms = 0.0;
    double ErrorMedianUs = 0.0;
    double ErrorP99Us = 0.0;
    int ExitCode = 0;
};

// Nearest rank.
double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    size_t rank = static_cast<size_t>(std::ceil(fraction * static_cast<double>(values.size())));
    return values[std::max<size_t>(rank, 1) - 1];
}

bool AfterWarmUp(Sim::Ticks time)
{
    return Sim::ToSeconds(time - Sim::BootCount) >= WarmUpSeconds;
}

// The engine's process-wide values point into the previous run's machine.
void ClearEngineGlobals()
{
    GlobalRenderer = nullptr;
    GlobalClock = Clock{};
    MainThreadId = 0;
    ExitCodeTarget = nullptr;
    ProgramWindow = nullptr;
}

Sim::Settings SettingsOf(const Scenario& scenario, const std::string& seconds)
{
    Sim::Environment environment{
        {"PLAINPANE_SIM_CLOCK", "virtual"},
        {"PLAINPANE_SIM_DISPLAY", "headless"},
        {"PLAINPANE_SIM_QUIET", "1"},
        {"PLAINPANE_SIM_DURATION", seconds + "s"},
        {"PLAINPANE_SIM_REFRESH_HZ", scenario.RefreshHz},
        {"PLAINPANE_SIM_JITTER_US", std::to_string(scenario.JitterUs)},
        // Right is let go at 3 s, when the run lasts that long: the machine refuses events after the end.
        {"PLAINPANE_SIM_SCRIPT",
         std::stod(seconds) >= 3.0 ? "1s key Right down; 3s key Right up" : "1s key Right down"},
    };
    std::string error;
    std::optional<Sim::Settings> settings = Sim::ParseSettings(environment, error);
    if (!settings) {
        std::fprintf(stderr, "PacingBenchmark: %s\n", error.c_str());
        std::exit(64);
    }
    return *settings;
}

// At every refresh, before the program can see it, what its model predicted for it.
void WatchPredictions(Host::Session& session, std::vector<Sighting>& sightings)
{
    session.Display().Screen.Observe([&sightings](const Sim::RefreshRecord& refresh, const Display::Screen&) {
        if (!GlobalRenderer || !GlobalRenderer->Presenter || !AfterWarmUp(refresh.Time))
            return;
        Sighting sighting{*GlobalRenderer->Presenter, refresh.Count, refresh.Time};
        sighting.Model.TimingLock = SRWLOCK_INIT; // it may have been taken when the refresh came
        sightings.push_back(sighting);
    });
}

// The predictions are asked of the engine after the run, outside the machine's events.
void PredictionErrors(const std::vector<Sighting>& sightings, Figures& figures)
{
    std::vector<double> errors;
    for (Sighting sighting : sightings) {
        int32_t n = static_cast<int32_t>(sighting.Vblank - sighting.Model.BaseSyncRefreshCount);
        double predicted = PredictRefreshTime(&sighting.Model, n);
        if (!std::isnan(predicted))
            errors.push_back(std::abs(predicted - static_cast<double>(sighting.Time - GlobalClock.StartCount)) /
                             Sim::TicksPerMicrosecond);
    }
    figures.ErrorMedianUs = Percentile(errors, 0.5);
    figures.ErrorP99Us = Percentile(errors, 0.99);
}

void TraceFigures(const Sim::Trace& trace, Figures& figures)
{
    size_t refreshes = 0;
    size_t fresh = 0;
    for (const Sim::RefreshRecord& refresh : trace.Refreshes()) {
        if (!AfterWarmUp(refresh.Time))
            continue;
        ++refreshes;
        fresh += refresh.New && refresh.Probe.has_value();
    }
    std::vector<double> displayed;
    for (const Sim::PresentRecord& present : trace.Presents())
        if (present.ShownAt && AfterWarmUp(present.CallTime))
            displayed.push_back(Sim::ToMilliseconds(present.ShownTime - present.CallTime));
    figures.NewFrameShare = refreshes ? static_cast<double>(fresh) / static_cast<double>(refreshes) : NAN;
    figures.DisplayedMedianMs = Percentile(displayed, 0.5);
    figures.DisplayedP99Ms = Percentile(displayed, 0.99);
}

Figures Run(const Scenario& scenario, const std::string& seconds)
{
    ClearEngineGlobals();
    Figures figures;
    std::vector<Sighting> sightings;
    {
        Host::Session session(SettingsOf(scenario, seconds), "Plainpane16");
        session.Start();
        WatchPredictions(session, sightings);
        wchar_t commandLine[] = L"";
        figures.ExitCode = wWinMain(reinterpret_cast<HINSTANCE>(uintptr_t{0x140000000}), nullptr, commandLine,
                                    SW_SHOWDEFAULT);
        GlobalRenderer = nullptr; // its memory went with the program
        session.Finish(figures.ExitCode);
        PredictionErrors(sightings, figures);
        TraceFigures(session.Trace(), figures);
    }
    ClearEngineGlobals();
    return figures;
}

void PrintRow(const Scenario& scenario, const Figures& f)
{
    std::printf("| %6s | %5.0f | %7.1f %% | %6.2f | %6.2f | %7.2f | %7.2f |", scenario.RefreshHz, scenario.JitterUs,
                f.NewFrameShare * 100.0, f.DisplayedMedianMs, f.DisplayedP99Ms, f.ErrorMedianUs, f.ErrorP99Us);
    if (scenario.JitterUs > 0)
        std::printf(" %7.2f | %7.2f |", 0.674 * scenario.JitterUs, 2.576 * scenario.JitterUs);
    else
        std::printf("       - |       - |");
    if (f.ExitCode != 0)
        std::printf(" exit code %d", f.ExitCode);
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    std::string seconds = argc > 1 ? argv[1] : "10";
    // The program compiles shaders.hlsl from the working directory; it lies beside the programs.
    std::filesystem::current_path(PLAINPANE_PROGRAM_DIRECTORY);
    const Scenario scenarios[] = {{"60", 0}, {"60", 100}, {"144", 0}, {"144", 100}, {"59.94", 0}, {"59.94", 100}};
    std::printf("Plainpane16, %s s of machine time per run, the first %.1f s left out\n\n", seconds.c_str(),
                WarmUpSeconds);
    std::printf("|     Hz | jitter µs | new frames | MsUntilDisplayed median | p99 | prediction error µs median | "
                "p99 | floor median | floor p99 |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    for (const Scenario& scenario : scenarios)
        PrintRow(scenario, Run(scenario, seconds));
    return 0;
}
