#include "Tests/Conformance/Harness.h"

#include <cstdio>
#include <cstdlib>

namespace Conformance {

namespace {

ATOM ClassAtom = 0;

// Any more messages than this in one pump means one keeps coming back.
constexpr int MaxPumped = 200;

bool Take(MSG& message, UINT flags)
{
    return PeekMessageW(&message, nullptr, 0, 0, flags) != FALSE;
}

void RunAway(const char* pump)
{
    std::printf("FAIL (runaway): %s took more than %d messages\n", pump, MaxPumped);
    std::fflush(stdout);
    std::exit(3);
}

} // namespace

void Checker::Sequence(const char* step, const std::vector<Expected>& table)
{
    std::vector<Recorded> log = TakeLog();
    std::string difference = Compare(table, log);
    if (difference.empty() || Failed())
        return;
    Check(false, std::string(step) + ": " + difference);
    for (const Recorded& entry : log)
        Log += "    " + Describe(entry) + "\n";
}

void Checker::Check(bool holds, const std::string& what)
{
    if (!holds && First.empty())
        First = what;
}

bool RegisterProgramClass()
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = RecordingProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"Plainpane Conformance Window Class";
    ClassAtom = RegisterClassExW(&windowClass);
    return ClassAtom != 0;
}

HWND CreateLikeProgram(Role role)
{
    ExpectWindow(role);
    return CreateWindowExW(WS_EX_OVERLAPPEDWINDOW, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(ClassAtom)),
                           L"Conformance", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleW(nullptr), &CreationMarker);
}

BOOL SizeLikeProgram(HWND window)
{
    RECT outer{}, client{};
    if (!GetWindowRect(window, &outer) || !GetClientRect(window, &client))
        return FALSE;
    return MoveWindow(window, outer.left, outer.top, (outer.right - outer.left) - client.right + 512,
                      (outer.bottom - outer.top) - client.bottom + 512, TRUE);
}

HWND OpenLikeProgram(Role role)
{
    HWND window = CreateLikeProgram(role);
    SizeLikeProgram(window);
    ShowWindow(window, SW_SHOWDEFAULT);
    PumpFiltered();
    return window;
}

int PumpFiltered()
{
    int quits = 0;
    MSG message{};
    for (int n = 0; Take(message, WaitPeekFlags); ++n) {
        if (n == MaxPumped)
            RunAway("the filtered pump");
        RecordPeeked(message);
        if (message.message == WM_QUIT)
            ++quits;
        else
            DispatchMessageW(&message);
    }
    return quits;
}

void PumpAll()
{
    MSG message{};
    for (int n = 0; Take(message, PM_REMOVE); ++n) {
        if (n == MaxPumped)
            RunAway("the plain pump");
        RecordPeeked(message);
        if (message.message != WM_QUIT)
            DispatchMessageW(&message);
    }
}

void CloseCase()
{
    StopRecording();
    for (Role role : {Role::W2, Role::W1})
        if (HWND window = WindowOf(role); window && IsWindow(window))
            DestroyWindow(window);
    PumpAll();
    TakeLog();
    ForgetWindows();
}

void Settle()
{
    constexpr double Quiet = 250;
    LARGE_INTEGER start = CounterNow();
    for (int n = 0; n < MaxPumped; ++n) {
        double remaining = Quiet - MillisecondsSince(start);
        if (remaining <= 0)
            return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(remaining) + 1, QS_ALLINPUT);
        PumpAll();
    }
}

UINT TypeRightArrow(bool release)
{
    INPUT inputs[2] = {};
    for (INPUT& input : inputs) {
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = VK_RIGHT;
    }
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    return SendInput(release ? 2 : 1, inputs, sizeof(INPUT));
}

std::vector<Expected> RightArrowPumped()
{
    return {
        {Role::W1, WM_KEYDOWN, Peeked, "key=0x27"},
        {Role::W1, WM_KEYDOWN, Direct, "key=0x27"},
        {Role::W1, WM_KEYUP, Peeked, "key=0x27"},
        {Role::W1, WM_KEYUP, Direct, "key=0x27"},
    };
}

std::vector<Expected> ActiveWindowDestroyed(unsigned how)
{
    return {
        {Role::W1, WM_WINDOWPOSCHANGING, how, "flags=0x97"},
        {Role::W1, WM_WINDOWPOSCHANGED, how, "flags=0x1897"},
        {Role::W1, WM_NCACTIVATE, how, "active=0"},
        {Role::W1, WM_ACTIVATE, how, "state=0 other=none"},
        {Role::W1, WM_ACTIVATEAPP, how, "active=0"},
        {Role::W1, WM_KILLFOCUS, how, "other=none"},
        {Role::W1, WM_IME_SETCONTEXT, how | Optional, ""},
        {Role::W1, WM_DESTROY, how, ""},
        {Role::W1, WM_NCDESTROY, how, ""},
    };
}

LARGE_INTEGER CounterNow()
{
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return now;
}

double MillisecondsSince(const LARGE_INTEGER& start)
{
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(CounterNow().QuadPart - start.QuadPart) * 1000.0 /
           static_cast<double>(frequency.QuadPart);
}

} // namespace Conformance
