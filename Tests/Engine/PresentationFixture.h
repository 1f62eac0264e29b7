// The presenter on a machine of its own, made as the renderer's initialisation makes it: the
// program's window (the engine's window procedure, attached to a DemoApp), a device, a Presenter
// from the engine's own CreateSwapChain, and the direct command allocator and list, all held by a
// Renderer that GlobalRenderer points to. Frames are recorded empty, so they need no pipeline.
#pragma once

#include "Engine/Platform/DemoApp.h"
#include "Engine/Presentation/PresentScheduling.h"
#include "Engine/Presentation/Presenter.h"
#include "Engine/Renderer/Renderer.h"
#include "Tests/Engine/MachineFixture.h"

#include <cstdint>
#include <map>
#include <string>

class PresentationFixture : public MachineFixture {
protected:
    // A bound on the frames of one run, far above what its machine time holds.
    static constexpr int MaxFrames = 100000;

    // Starts the machine with `settings` (without their prefix), the clock and the program's
    // window with a 512 x 512 client area.
    void BuildWindow(const std::map<std::string, std::string>& settings = {});
    // BuildWindow, then the device, the presenter and the command objects.
    void Build(const std::map<std::string, std::string>& settings = {});

    // The window's size and position, changed from the program's own thread: the window procedure
    // runs inside these calls.
    void SetClientSize(LONG width, LONG height);
    void MoveTo(LONG x, LONG y);

    // What RecordFrame does around its draws: waits for the GPU, resets the allocator and the list
    // and closes the list, noting the buffers it was recorded for. A frame recorded without views
    // (after a failed resize) is not drawable.
    void RecordEmptyFrame();
    // PresentFrame as the main loop calls it; the presentedLate it gives back.
    bool PresentFrameNow(int32_t target, bool restart = false);
    // One frame as the main loop makes it, without ticks: the target chosen from the last present
    // and the refresh under way, the frame recorded, then presented or dropped.
    void MainLoopFrame();
    // Frames until the machine has run `seconds` since it started.
    void RunFramesUntil(double seconds);

    // Signals of the frame-latency object that the program can take now.
    int64_t WaitableCount();
    // Executions of the frame's command list that the GPU has not finished.
    uint32_t ExecutionsRunning();
    // The vblank count of the timing model's refresh index, and that refresh in the trace.
    uint64_t VblankOf(int32_t refresh) const { return Presenter.BaseSyncRefreshCount + refresh; }
    const Sim::RefreshRecord* RefreshAt(uint64_t vblank);
    // Engine time (clock ticks since the clock's start) of a machine counter value.
    double EngineTime(int64_t counter) const;
    // Lets machine time pass to an engine time without the program taking any message.
    void RunUntilEngineTime(double engineTime);
    // The same, until `ms` after the predicted time of `refresh`, or of the refresh after the one
    // under way.
    void RunIntoRefresh(int32_t refresh, double ms = 1.0);
    void RunIntoNextRefresh();
    // The same, until `seconds` after the machine started.
    void RunUntilMachineTime(double seconds);

    const Sim::Trace& Trace() { return Session().Trace(); }
    const Sim::PresentRecord& LastPresent() { return Trace().Presents().back(); }
    size_t PresentCount() { return Trace().Presents().size(); }

    DemoApp App;
    HWND Window = nullptr;
    ::Renderer Renderer;
    ::Presenter Presenter;
    bool PresentedLate = false; // what the last MainLoopFrame's present gave back
    // What the last PresentFrameNow's wait showed of the present before.
    LastPresentSeen LastSeen = LastPresentSeen::Unknown;

private:
    void MakeWindow();

    RendererHandle Handle;
};
