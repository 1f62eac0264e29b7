// Fail points: "Call" makes every call of that name fail, "Call#N" only the Nth; a name that no
// layer declared stops the run before the program starts.
#include "Tests/Support/MachineFixture.h"

#include <windows.h>

namespace Sim {
namespace {

using TestSupport::StartSession;
using TestSupport::VirtualSettings;

HANDLE NewEvent()
{
    return CreateEventExW(nullptr, nullptr, 0, SYNCHRONIZE | EVENT_MODIFY_STATE);
}

TEST(FailPointsTest, ACallNamedAloneFailsEveryTime)
{
    auto session = StartSession({{"PLAINPANE_SIM_FAIL", "CreateEventExW"}});
    for (int i = 0; i < 3; ++i) {
        SetLastError(0);
        EXPECT_EQ(NewEvent(), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    }
}

TEST(FailPointsTest, ACallWithACountFailsOnlyThatTime)
{
    auto session = StartSession({{"PLAINPANE_SIM_FAIL", "CreateEventExW#2, VirtualAlloc#1"}});
    EXPECT_NE(NewEvent(), nullptr);
    EXPECT_EQ(NewEvent(), nullptr);
    EXPECT_NE(NewEvent(), nullptr);
    EXPECT_EQ(VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE), nullptr);
    EXPECT_NE(VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE), nullptr);
}

TEST(FailPointsDeathTest, AnUndeclaredCallStopsTheRunBeforeTheProgramStarts)
{
    Settings settings = VirtualSettings({{"PLAINPANE_SIM_FAIL", "CreateEventExW, LaunchMissiles#3"}});
    EXPECT_EXIT(
        {
            Host::Session session(settings);
            session.Start();
            std::exit(0); // the program would start here
        },
        testing::ExitedWithCode(64),
        "PLAINPANE_SIM_FAIL: LaunchMissiles is not a call that can fail; accepted:.* CreateEventExW");
}

TEST(FailPointsDeathTest, AFailPointThatNoLayerDeclaredIsTheSimulatorsOwnFault)
{
    auto session = StartSession();
    EXPECT_EXIT(session->Machine().Fails("Undeclared"), testing::ExitedWithCode(71),
                "fail point Undeclared is used but was never declared");
}

} // namespace
} // namespace Sim
