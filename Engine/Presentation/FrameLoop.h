// What every main loop shares, whichever way it paces its frames: the message pump between frames
// and the start of each frame.
#pragma once

#include "Engine/Platform/DemoApp.h"

#include <windows.h>

#include <cstdint>

// Starts a frame: an empty frame arena, and a failed resize tried again.
void BeginFrame();

// Calls `produce` whenever no message is waiting, dispatching every message between frames, until
// WM_QUIT (its code, through Quit) or until the window is gone (0).
template <typename Produce>
int32_t RunFrames(DemoApp& app, Produce&& produce)
{
    while (true) {
        MSG message{};
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT)
                return app.Quit(message);
            DispatchMessageW(&message);
        } else {
            produce();
        }
        if (!app.Window)
            return 0;
    }
}
