#include "Tests/Engine/MachineFixture.h"

#include "Engine/Platform/Clock.h"
#include "Engine/Platform/PumpingWait.h"
#include "Engine/Renderer/Renderer.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previousInstance, LPWSTR commandLine, int showCommand);

namespace {

void ClearEngineGlobals()
{
    GlobalRenderer = nullptr;
    GlobalClock = Clock{};
    MainThreadId = 0;
    ExitCodeTarget = nullptr;
    ProgramWindow = nullptr;
}

} // namespace

MachineFixture::MachineFixture()
{
    ClearEngineGlobals();
}

MachineFixture::~MachineFixture()
{
    Running.reset();
    ClearEngineGlobals();
}

void MachineFixture::StartMachine(const std::map<std::string, std::string>& settings)
{
    Sim::Environment environment{{"PLAINPANE_SIM_QUIET", "1"}};
    for (const auto& [name, value] : settings)
        environment["PLAINPANE_SIM_" + name] = value;
    Running = TestSupport::StartSession(TestSupport::VirtualSettings(environment));
}

int MachineFixture::RunProgram(int showCommand)
{
    wchar_t commandLine[] = L"";
    int exitCode = wWinMain(reinterpret_cast<HINSTANCE>(uintptr_t{0x140000000}), nullptr, commandLine, showCommand);
    Running->Finish(exitCode);
    return exitCode;
}
