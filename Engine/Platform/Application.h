// The application interface that the host is written against, and the start-up that prepares the
// process for it.
#pragma once

#include <windows.h>

#include <cstdint>

class Allocator;

// What the entry point was given, passed on to the application's start-up.
struct LaunchParams {
    HINSTANCE Instance = nullptr;
    int32_t ShowCommand = 0;
};

// Everything the host owns. Operations that fail may store a specific exit code through the
// pointer they are given before returning false.
class Application {
public:
    // Closes QuitEvent and releases MemoryBlock.
    virtual ~Application();
    // The main loop: an exit code, where 0 means that ExitCode holds it.
    virtual int32_t Run() = 0;
    virtual bool Initialize(const LaunchParams& params, int32_t* exitCode) = 0;
    // Bytes of memory the application needs; a negative value aborts start-up.
    virtual int64_t GetMemorySize(int32_t* exitCode) = 0;
    // The last start-up step. `allocator` hands out the memory block and lives only during the call.
    virtual bool Startup(const LaunchParams& params, Allocator& allocator, int32_t* exitCode) = 0;

    void* MemoryBlock = nullptr; // the one block of memory the process takes from the system
    HANDLE QuitEvent = nullptr;  // manual reset, signalled when the window goes and on WM_QUIT
    uint8_t QuitRequested = 0;   // set just before every signalling of QuitEvent
    int32_t ExitCode = 0;        // used when Run returns 0; a WM_QUIT met in a pumping wait stores here
};

// Runs the start-up steps in order and stops at the first that fails: Initialize, the quit event,
// the memory block, the clock, the process-wide values of the waits, and last Startup.
bool InitializePlatform(Application& app, const LaunchParams& params, int32_t* exitCode);
