// The loop the platform advises for low latency: the frame-latency waitable object at a maximum
// latency of 1. Each frame waits for the object, then reads the input, moves the object by the
// time measured since the last frame, records and presents.
#include "Engine/Platform/DemoApp.h"
#include "Engine/Presentation/FrameLoop.h"
#include "Lab/PeerFrame.h"

namespace {

void Frame(DemoApp& app)
{
    BeginFrame();
    if (!WaitForSwapChain())
        return;
    MoveBy(app, TakeElapsedMilliseconds(app));
    RecordAndPresent();
}

} // namespace

int32_t DemoApp::Run()
{
    return RunFrames(*this, [this] { Frame(*this); });
}
