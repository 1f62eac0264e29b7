// What the lab's peer loops share beyond the engine's frame loop (Engine/Presentation/FrameLoop.h):
// the object moved by a measured time, the wait for the swap chain and the hand-over of a recorded frame. Each peer's
// own file says only how its frame is paced.
#pragma once

#include "Engine/Platform/DemoApp.h"

#include <cstdint>

// The milliseconds since the last frame (or since start-up), after which LastTickTime is now.
double TakeElapsedMilliseconds(DemoApp& app);

// Reads the input and moves the object by as far as it goes in `milliseconds`, then makes the
// frame's render item at the new position: a variable step.
void MoveBy(DemoApp& app, double milliseconds);

// Waits for the frame-latency object, dispatching messages, unless a wait made for the next present
// is still unused; false when the wait failed or took longer than a tenth of a second, and the frame
// is not made: the main loop dispatches the messages waiting and tries again.
bool WaitForSwapChain();

// Records the frame and hands it to the swap chain, unless its back buffers went meanwhile.
void RecordAndPresent();
