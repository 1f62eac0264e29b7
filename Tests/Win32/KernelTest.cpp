// Kernel services of the program: committed memory, slim reader/writer locks, user data and the
// last error.
#include "Tests/Support/ProvokedRules.h"
#include "Tests/Win32/Win32Fixture.h"

#include <cstring>

namespace Win32::Testing {
namespace {

using KernelTest = Win32Test;
using KernelDeathTest = Win32Test;

void* Commit(SIZE_T size)
{
    return VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

TEST_F(KernelTest, CommittedMemoryIsZeroedAlignedAndReleasedOnce)
{
    auto* block = static_cast<unsigned char*>(Commit(0x100008));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 65536, 0u);
    EXPECT_EQ(block[0], 0);
    EXPECT_EQ(block[0x100007], 0);
    std::memset(block, 0xAB, 0x100008);
    EXPECT_FALSE(VirtualFree(block + 4096, 0, MEM_RELEASE)) << "only a block's start releases it";
    EXPECT_FALSE(VirtualFree(block, 4096, MEM_RELEASE)) << "a release names no size";
    EXPECT_TRUE(VirtualFree(block, 0, MEM_RELEASE));
    SetLastError(0);
    EXPECT_FALSE(VirtualFree(block, 0, MEM_RELEASE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(KernelTest, ImpossibleSizesFailWithTheirErrors)
{
    EXPECT_EQ(Commit(0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(Commit(SIZE_T(1) << 31), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
}

TEST_F(KernelDeathTest, AllocationsOutsideTheSubsetStopTheRun)
{
    EXPECT_EXIT(VirtualAlloc(nullptr, 4096, MEM_COMMIT, PAGE_READWRITE), testing::ExitedWithCode(69),
                "VirtualAlloc: an allocation type other than MEM_RESERVE | MEM_COMMIT");
    EXPECT_EXIT(VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, 0x40), testing::ExitedWithCode(69),
                "VirtualAlloc: a protection other than PAGE_READWRITE");
}

TEST_F(KernelTest, ALockIsTakenAndReleasedAgainAndAgain)
{
    SRWLOCK lock = SRWLOCK_INIT;
    for (int i = 0; i < 3; ++i) {
        AcquireSRWLockExclusive(&lock);
        ReleaseSRWLockExclusive(&lock);
    }
    InitializeSRWLock(&lock);
    AcquireSRWLockExclusive(&lock);
    ReleaseSRWLockExclusive(&lock);
}

TEST_F(KernelDeathTest, TakingAHeldLockIsAHang)
{
    SRWLOCK lock = SRWLOCK_INIT;
    AcquireSRWLockExclusive(&lock);
    EXPECT_EXIT(AcquireSRWLockExclusive(&lock), testing::ExitedWithCode(124),
                "the program hung: AcquireSRWLockExclusive takes a lock that it already holds");
}

constexpr char FreeLockReleasedLine[] =
    "validation: srw-lock-not-held: ReleaseSRWLockExclusive releases a lock that is not held";
[[maybe_unused]] const bool FreeLockReleasedEntered = TestSupport::EnterProvoked(FreeLockReleasedLine);

TEST_F(KernelDeathTest, ReleasingAFreeLockStopsTheRun)
{
    SRWLOCK lock = SRWLOCK_INIT;
    EXPECT_EXIT(ReleaseSRWLockExclusive(&lock), testing::ExitedWithCode(70), FreeLockReleasedLine);
}

// The program's rule: clear the last error first, since neither call clears it on success.
TEST_F(KernelTest, UserDataCallsLeaveTheLastErrorAloneUnlessTheyFail)
{
    HWND window = OpenWindow();
    SetLastError(0x1234);
    EXPECT_EQ(SetWindowLongPtrW(window, GWLP_USERDATA, 42), 0);
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), 42);
    EXPECT_EQ(SetWindowLongPtrW(window, GWLP_USERDATA, 43), 42);
    EXPECT_EQ(GetLastError(), 0x1234u);
    DestroyWindow(window);
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(KernelTest, AFailedWriteOfUserDataIsToldByTheLastError)
{
    Start({{"PLAINPANE_SIM_FAIL", "SetWindowLongPtrW#2"}});
    HWND window = OpenWindow();
    EXPECT_EQ(SetWindowLongPtrW(window, GWLP_USERDATA, 1), 0);
    SetLastError(0);
    EXPECT_EQ(SetWindowLongPtrW(window, GWLP_USERDATA, 2), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), 1);
}

} // namespace
} // namespace Win32::Testing
