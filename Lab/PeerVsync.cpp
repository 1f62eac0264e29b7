// The loop most programs are written with: a swap chain without the frame-latency waitable object,
// at the platform's default latency, and a present that blocks until the swap chain has room. Each
// frame reads the input, moves the object by the time measured since the last frame, records and
// presents; the blocking present alone paces the loop.
#include "Engine/Platform/DemoApp.h"
#include "Engine/Presentation/FrameLoop.h"
#include "Lab/PeerFrame.h"

namespace {

void Frame(DemoApp& app)
{
    BeginFrame();
    MoveBy(app, TakeElapsedMilliseconds(app));
    RecordAndPresent();
}

} // namespace

int32_t DemoApp::Run()
{
    return RunFrames(*this, [this] { Frame(*this); });
}
