// The fixed-timestep loop: behind the frame-latency waitable object as the platform advises, each
// frame adds the time elapsed since the last to an accumulator, runs a tick of the tick period for
// every whole period in it (reading the input before each), and draws the state interpolated
// between the last two ticks by what remains of the accumulator.
#include "Engine/Platform/Clock.h"
#include "Engine/Platform/DemoApp.h"
#include "Engine/Presentation/FrameLoop.h"
#include "Lab/PeerFrame.h"

#include <cstdint>

namespace {

// A frame that comes later than this after the last adds only this much: the simulation falls
// behind the clock instead of spending ever longer frames catching up.
constexpr double MaxElapsedMilliseconds = 250.0;

void Frame(DemoApp& app)
{
    BeginFrame();
    if (!WaitForSwapChain())
        return;
    double ticksPerMillisecond = GlobalClock.TicksPerMillisecond;
    auto step = static_cast<int64_t>(app.GetTickPeriod() * ticksPerMillisecond + 0.5);
    auto longest = static_cast<int64_t>(MaxElapsedMilliseconds * ticksPerMillisecond);
    int64_t now = Now();
    // The accumulator is the time from the last tick to now.
    if (now - app.LastTickTime > longest)
        app.LastTickTime = now - longest;
    for (; now - app.LastTickTime >= step; app.LastTickTime += step) {
        app.ReadInput();
        app.Tick();
    }
    app.Interpolate(static_cast<float>(static_cast<double>(now - app.LastTickTime) / static_cast<double>(step)));
    RecordAndPresent();
}

} // namespace

int32_t DemoApp::Run()
{
    return RunFrames(*this, [this] { Frame(*this); });
}
