// The application: the one concrete Application, declared by the engine, which implements the
// host's operations (start-up, the window, the main loop). The demo implements the simulation's
// (ticks, input, interpolation, periods). Each program links one main loop, the file that defines
// Run.
#pragma once

#include "Engine/Platform/Application.h"

#include <windows.h>

#include <cstdint>

class AimAhead;
struct RendererHandle;

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// One simulated object. Velocity is the change of Position per tick.
struct DemoObject {
    Vector3 Position;
    Vector3 Velocity;
    Vector3 PreviousPosition; // Position as it was before the most recent tick
};

class DemoApp final : public Application {
public:
    // One mebibyte and eight bytes: the renderer's 0x100001 bytes at alignment 8 always fit.
    static constexpr int64_t MemorySize = 0x100008;

    ~DemoApp() override;
    int32_t Run() override;
    bool Initialize(const LaunchParams& params, int32_t* exitCode) override;
    int64_t GetMemorySize(int32_t* exitCode) override;
    bool Startup(const LaunchParams& params, Allocator& allocator, int32_t* exitCode) override;
    virtual void Tick();
    virtual void Interpolate(float alpha);
    virtual void ReadInput();
    virtual double GetTickPeriod();
    virtual double GetLeadTime();

    // The messages the program cares about; every other one gets the system's default handling.
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Ends the main loop on WM_QUIT, whichever loop the program links: destroys the window and
    // gives the code that Run returns.
    int32_t Quit(const MSG& message);

    double TimeScale = 0.0;    // 1.0 after Startup; ticks run only while it is above 0
    int64_t StartTime = -1;    // clock ticks at the end of Startup
    int64_t LastTickTime = -1; // scheduled time of the last tick, in clock ticks
    ::RendererHandle* RendererHandle = nullptr;
    HWND Window = nullptr; // null again once the window is destroyed
    HINSTANCE Instance = nullptr;
    ATOM ClassAtom = 0;
    DemoObject SteeredObject;

private:
    void ProduceFrame(double leadTicks, bool& presentedLate, AimAhead& aim);
    void RunTicks(double deadline, int64_t frameStart);
};

// The window procedure of the main window's class: finds the DemoApp of a window.
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
