#include "Lab/PeerFrame.h"

#include "Engine/Platform/Clock.h"
#include "Engine/Platform/PumpingWait.h"
#include "Engine/Presentation/PresentScheduling.h"
#include "Engine/Presentation/Presenter.h"
#include "Engine/Renderer/Renderer.h"

#include <windows.h>

int32_t RunPeerLoop(DemoApp& app, void (*frame)(DemoApp&))
{
    while (true) {
        MSG message{};
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT)
                return app.Quit(message);
            DispatchMessageW(&message);
        } else {
            frame(app);
        }
        if (!app.Window)
            return 0;
    }
}

void BeginPeerFrame()
{
    Renderer& renderer = *GlobalRenderer;
    renderer.FrameAllocator.Memory.Used = 0;
    RetryFailedResize(renderer.Presenter);
}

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
    return renderer.LatencyWaitDone || TakeLatencyWait(renderer.Presenter, NoTimeLimit);
}

void RecordAndPresent()
{
    RecordFrame();
    Renderer& renderer = *GlobalRenderer;
    if (Executable(renderer, *renderer.Presenter))
        ExecuteAndPresent(renderer, *renderer.Presenter, false);
}
