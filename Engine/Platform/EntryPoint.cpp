// The GUI entry point: builds the application on its stack, starts it, runs its main loop and
// returns the exit code.
#include "Engine/Platform/Application.h"
#include "Engine/Platform/DemoApp.h"

#include <windows.h>

// On machines with hybrid graphics the driver reads this exported value and runs the program on the
// discrete GPU. The program itself never reads it.
#ifdef _WIN32
#define PLAINPANE_EXPORT __declspec(dllexport)
#else
#define PLAINPANE_EXPORT
#endif
extern "C" {
PLAINPANE_EXPORT DWORD NvOptimusEnablement = 0x00000001;
}

namespace {

// The exit code of a start-up that failed.
constexpr int32_t StartupFailed = 2989;

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int showCommand)
{
    LaunchParams params{instance, showCommand};
    DemoApp app;
    int32_t startupExitCode = StartupFailed;
    if (!InitializePlatform(app, params, &startupExitCode))
        return startupExitCode;
    int32_t result = app.Run();
    return result != 0 ? result : app.ExitCode;
}
