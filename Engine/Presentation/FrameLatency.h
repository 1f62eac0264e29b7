// How the program's swap chain paces it: fixed when the program is built, in its build
// configuration.
#pragma once

// Whether the swap chain is made with the frame-latency waitable object (at a maximum latency of 1)
// and presents without blocking, or without it, at the platform's default latency, its presents
// blocking until the swap chain has room.
extern const bool FrameLatencyWaitable;
