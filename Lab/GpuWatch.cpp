#include "Lab/GpuWatch.h"

#include "Engine/Platform/Clock.h"
#include "Engine/Platform/PumpingWait.h"

#include <cmath>

namespace {

// A wait for the last frame's GPU work ends after this long even if the fence never gets there:
// the recording that follows waits for it again in its own way.
constexpr uint32_t LongestGpuWaitMs = 1000;

} // namespace

bool GpuWatch::Create()
{
    Handle = CreateEventExW(nullptr, nullptr, 0, SYNCHRONIZE | EVENT_MODIFY_STATE);
    return Handle != nullptr;
}

bool GpuWatch::Arm(ID3D12Fence* fence, uint64_t value)
{
    Watching = SUCCEEDED(fence->SetEventOnCompletion(value, Handle));
    Watched = value;
    return Watching;
}

bool GpuWatch::Poll()
{
    if (Watching && WaitForSingleObject(Handle, 0) == WAIT_OBJECT_0)
        Watching = false;
    return !Watching;
}

double GpuWatch::WaitUntilDone()
{
    if (!Watching)
        return NAN;
    Watching = false;
    if (!PumpingWait(Handle, LongestGpuWaitMs))
        return NAN;
    return NowTicks();
}
