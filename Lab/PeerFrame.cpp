#include "Lab/PeerFrame.h"

#include "Engine/Platform/Clock.h"
#include "Engine/Platform/PumpingWait.h"
#include "Engine/Presentation/PresentScheduling.h"
#include "Engine/Presentation/Presenter.h"
#include "Engine/Renderer/Renderer.h"

namespace {

// The longest wait for the frame-latency object before the frame is given up and the main loop
// comes back to wait again. A resize dispatched inside the wait takes the signal it is owed before
// its closing present; when the swap chain refuses that present, nothing is queued and the object
// is never signalled again, but the wait the resize made is there for the next try.
constexpr uint32_t LatencyWaitMilliseconds = 100;

} // namespace

double TakeElapsedMilliseconds(DemoApp& app)
{
    int64_t now = Now();
    double elapsed = static_cast<double>(now - app.LastTickTime) / GlobalClock.TicksPerMillisecond;
    app.LastTickTime = now;
    return elapsed;
}

void MoveBy(DemoApp& app, double milliseconds)
{
    app.ReadInput();
    // The input gives the distance of one tick; this step is `milliseconds` long instead.
    auto scale = static_cast<float>(milliseconds / app.GetTickPeriod());
    Vector3& velocity = app.SteeredObject.Velocity;
    velocity = Vector3{velocity.x * scale, velocity.y * scale, velocity.z * scale};
    app.Tick();
    app.Interpolate(1.0f);
}

bool WaitForSwapChain()
{
    Renderer& renderer = *GlobalRenderer;
    return renderer.LatencyWaitDone || TakeLatencyWait(renderer.Presenter, LatencyWaitMilliseconds);
}

void RecordAndPresent()
{
    RecordFrame();
    Renderer& renderer = *GlobalRenderer;
    if (Executable(renderer, *renderer.Presenter))
        ExecuteAndPresent(renderer, *renderer.Presenter, false);
}
