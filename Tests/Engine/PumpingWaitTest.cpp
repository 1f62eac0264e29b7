// The pumping waits in virtual time, where their timing is exact: how long they last when a message
// arrives in the middle, the shortest sleep, and a thread other than the main one.
#include "Engine/Platform/Clock.h"
#include "Engine/Platform/PumpingWait.h"
#include "Simulator/Win32/System.h"
#include "Tests/Engine/MachineFixture.h"

#include <windows.h>

#include <thread>

namespace {

int Dispatched = 0;

LRESULT CALLBACK CountingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER)
        ++Dispatched;
    return DefWindowProcW(window, message, wParam, lParam);
}

class PumpingWaits : public MachineFixture {
protected:
    void SetUp() override
    {
        StartMachine({});
        ASSERT_TRUE(StartClock());
        MainThreadId = GetCurrentThreadId();
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = CountingProcedure;
        windowClass.lpszClassName = L"Counting";
        RegisterClassExW(&windowClass);
        Window = CreateWindowExW(0, L"Counting", L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                                 nullptr);
        Event = CreateEventExW(nullptr, nullptr, 0, SYNCHRONIZE | EVENT_MODIFY_STATE);
        Dispatched = 0;
    }

    Sim::Machine& Machine() { return Session().Machine(); }

    // A message posted to the window `delay` from now, by the machine, as another thread would.
    void PostLater(Sim::Ticks delay)
    {
        HWND window = Window;
        Win32::System& system = Session().Win32();
        Machine().Schedule(Machine().Now() + delay, [&system, window] {
            MSG message{};
            message.hwnd = window;
            message.message = WM_USER;
            system.Threads.Find(system.MainThreadId)->Queue.Post(message, QS_POSTMESSAGE);
        });
    }

    double MillisecondsSince(int64_t start)
    {
        return static_cast<double>(Now() - start) / GlobalClock.TicksPerMillisecond;
    }

    HWND Window = nullptr;
    HANDLE Event = nullptr;
};

TEST_F(PumpingWaits, AMessageInTheMiddleIsDispatchedWithoutLengtheningTheWait)
{
    PostLater(3 * Sim::TicksPerMillisecond);
    int64_t start = Now();
    EXPECT_FALSE(PumpingWait(Event, 10));
    EXPECT_EQ(Dispatched, 1);
    // The timer's 1 ms grid may add up to one millisecond, the per-call costs a few microseconds.
    EXPECT_GE(MillisecondsSince(start), 10.0);
    EXPECT_LT(MillisecondsSince(start), 11.1);
}

TEST_F(PumpingWaits, ZeroAndNegativeSleepsLastOneMillisecond)
{
    for (int32_t milliseconds : {0, -5, 1}) {
        int64_t start = Now();
        PumpingSleep(milliseconds);
        EXPECT_GE(MillisecondsSince(start), 1.0) << milliseconds;
        EXPECT_LT(MillisecondsSince(start), 2.1) << milliseconds;
    }
}

TEST_F(PumpingWaits, ASignalEndsAnUnlimitedWaitThatKeptDispatching)
{
    PostLater(2 * Sim::TicksPerMillisecond);
    HANDLE event = Event;
    Win32::System& system = Session().Win32();
    Machine().Schedule(Machine().Now() + 500 * Sim::TicksPerMillisecond,
                       [&system, event] { system.Handles.FindAs<Win32::Event>(event)->Set(); });
    int64_t start = Now();
    EXPECT_TRUE(PumpingWait(Event, NoTimeLimit));
    EXPECT_EQ(Dispatched, 1);
    EXPECT_NEAR(MillisecondsSince(start), 500.0, 0.1);
}

// The one test that starts a thread: the main thread only waits for it to end.
TEST_F(PumpingWaits, AnotherThreadWaitsWithoutPumping)
{
    PostLater(1 * Sim::TicksPerMillisecond);
    bool result = true;
    std::thread other([&] { result = PumpingWait(Event, 20); });
    other.join();
    EXPECT_FALSE(result);
    EXPECT_EQ(Dispatched, 0);
    MSG message{};
    EXPECT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_USER));
}

} // namespace
