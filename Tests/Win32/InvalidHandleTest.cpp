// A handle that names no open object of the kind a call takes: the call fails with
// ERROR_INVALID_HANDLE as on the platform, the simulator names the rule as a verifier would, and
// the run goes on. Also: the tests of Win32 provoke every rule that it reports.
#include "Tests/Support/ProvokedRules.h"
#include "Tests/Win32/Win32Fixture.h"

#include "Simulator/Machine/Quoting.h"

#include <ostream>
#include <string>

namespace Win32::Testing {
namespace {

constexpr char InvalidHandleLine[] = "simulator: validation: invalid-handle: ";
[[maybe_unused]] const bool InvalidHandleEntered = TestSupport::EnterProvoked(InvalidHandleLine);

struct HandleCase {
    const char* Call;
    const char* Kind; // what the line says the handle is not: "an open KIND"
    bool (*Fails)(HANDLE handle);
};

void PrintTo(const HandleCase& use, std::ostream* out)
{
    *out << use.Call;
}

const HandleCase HandleCases[] = {
    {"SetEvent", "event", [](HANDLE handle) { return !SetEvent(handle); }},
    {"ResetEvent", "event", [](HANDLE handle) { return !ResetEvent(handle); }},
    {"CloseHandle", "handle", [](HANDLE handle) { return !CloseHandle(handle); }},
    {"WaitForSingleObject", "handle", [](HANDLE handle) { return WaitForSingleObject(handle, 0) == WAIT_FAILED; }},
    {"MsgWaitForMultipleObjects", "handle",
     [](HANDLE handle) { return MsgWaitForMultipleObjects(1, &handle, FALSE, 0, QS_ALLINPUT) == WAIT_FAILED; }},
    {"SetWaitableTimer", "waitable timer",
     [](HANDLE handle) {
         LARGE_INTEGER due{};
         due.QuadPart = -10000;
         return !SetWaitableTimer(handle, &due, 0, nullptr, nullptr, FALSE);
     }},
    {"CancelWaitableTimer", "waitable timer", [](HANDLE handle) { return !CancelWaitableTimer(handle); }},
};

class InvalidHandleTest : public Win32Test, public testing::WithParamInterface<HandleCase> {};

TEST_P(InvalidHandleTest, FailsWithInvalidHandleAndAValidationMessage)
{
    HANDLE closed = CreateEventExW(nullptr, nullptr, 0, EVENT_ALL_ACCESS);
    ASSERT_TRUE(CloseHandle(closed));
    SetLastError(0);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(GetParam().Fails(closed));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), InvalidHandleLine + std::string(GetParam().Call) + ": " +
                                                          Sim::Hex(reinterpret_cast<uintptr_t>(closed)) +
                                                          " is not an open " + GetParam().Kind + "\n");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    HANDLE open = CreateEventExW(nullptr, nullptr, 0, EVENT_ALL_ACCESS);
    EXPECT_TRUE(SetEvent(open)) << "the run goes on";
}

INSTANTIATE_TEST_SUITE_P(Calls, InvalidHandleTest, testing::ValuesIn(HandleCases),
                         [](const testing::TestParamInfo<HandleCase>& info) { return info.param.Call; });

// An event set at its fail point fails as the platform can, with no rule broken.
TEST_F(Win32Test, ASetEventFailedAtItsFailPointNamesNoRule)
{
    Start({{"PLAINPANE_SIM_FAIL", "SetEvent"}});
    HANDLE event = CreateEventExW(nullptr, nullptr, 0, EVENT_ALL_ACCESS);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SetEvent(event));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(RuleCatalogueTest, EveryRuleThatWin32ReportsIsProvoked)
{
    TestSupport::ExpectEveryRuleProvoked(Sim::InWin32);
}

} // namespace
} // namespace Win32::Testing
