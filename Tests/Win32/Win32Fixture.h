// A virtual-time machine for the Win32 tests, with a window made the way the program makes its
// main window, whose procedure records the messages it receives.
#pragma once

#include "Tests/Support/MachineFixture.h"

#include <windows.h>

#include <vector>

namespace Win32::Testing {

class Win32Test : public testing::Test {
protected:
    // Builds the machine; a test that needs settings calls it again before any platform call.
    void Start(Sim::Environment environment = {})
    {
        Run.reset();
        Run = TestSupport::StartSession(std::move(environment));
        Received().clear();
    }

    void SetUp() override { Start(); }

    // Registers the class, creates the window, makes its client area 512 x 512 and shows it, as the
    // program does; the first paint is taken and nothing is left recorded.
    HWND OpenWindow()
    {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = Record;
        windowClass.lpszClassName = L"Test Window Class";
        ATOM atom = RegisterClassExW(&windowClass);
        HWND window = CreateWindowExW(WS_EX_OVERLAPPEDWINDOW, reinterpret_cast<LPCWSTR>(ULONG_PTR{atom}), L"Test",
                                      WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                      nullptr, nullptr, nullptr, nullptr);
        RECT outer{}, client{};
        GetWindowRect(window, &outer);
        GetClientRect(window, &client);
        MoveWindow(window, outer.left, outer.top, outer.right - outer.left - client.right + 512,
                   outer.bottom - outer.top - client.bottom + 512, TRUE);
        ShowWindow(window, SW_SHOWDEFAULT);
        TakeAll();
        Received().clear();
        return window;
    }

    // A plain PeekMessageW(PM_REMOVE) loop; the messages taken, in order.
    std::vector<UINT> TakeAll(UINT flags = PM_REMOVE)
    {
        std::vector<UINT> taken;
        MSG message{};
        while (taken.size() < 100 && PeekMessageW(&message, nullptr, 0, 0, flags)) {
            taken.push_back(message.message);
            DispatchMessageW(&message);
        }
        return taken;
    }

    static std::vector<UINT>& Received()
    {
        static std::vector<UINT> messages;
        return messages;
    }

    Sim::Machine& Machine() { return Run->Machine(); }
    Win32::System& System() { return Run->Win32(); }

private:
    static LRESULT CALLBACK Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        Received().push_back(message);
        return DefWindowProcW(window, message, wParam, lParam);
    }

    std::unique_ptr<Host::Session> Run;
};

// The filter and wake mask of the program's pumping waits: posted, paint and sent messages.
constexpr UINT WaitPeekFlags = PM_REMOVE | PM_QS_PAINT | PM_QS_SENDMESSAGE | (QS_POSTMESSAGE << 16);
constexpr DWORD WaitWakeMask = QS_POSTMESSAGE | QS_PAINT | QS_SENDMESSAGE;

inline DWORD WaitForMessages(DWORD milliseconds, DWORD wakeMask)
{
    return MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds, wakeMask);
}

inline bool Contains(const std::vector<UINT>& messages, UINT message)
{
    return std::find(messages.begin(), messages.end(), message) != messages.end();
}

} // namespace Win32::Testing
