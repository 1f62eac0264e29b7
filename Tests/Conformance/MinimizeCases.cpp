// Minimizing the program's window and restoring it, as ShowWindow does and as the caption's button
// and the taskbar do through WM_SYSCOMMAND: the iconic position and empty client area, WM_SIZE
// with SIZE_MINIMIZED from WM_WINDOWPOSCHANGED, and the old size back on restore.
//
// Where the activation goes differs: Windows hands it to the next window in the z-order (another
// program's when the program has no other), which the simulator does, while Wine without a window
// manager leaves the minimized window active without the focus. Those messages are optional here;
// the focus is checked after each step.
#include "Tests/Conformance/Cases.h"

namespace Conformance {

namespace {

constexpr Role W1 = Role::W1;

// `how` is Direct from ShowWindow, Nested inside DefWindowProcW(WM_SYSCOMMAND).
std::vector<Expected> Minimized(unsigned how)
{
    return {
        {W1, WM_KILLFOCUS, how | Optional, "other=none"},
        {W1, WM_IME_SETCONTEXT, how | Optional, ""},
        {W1, WM_WINDOWPOSCHANGING, how, "flags=0x8174 pos=-32000,-32000"},
        {W1, WM_GETMINMAXINFO, Nested, ""},
        {W1, WM_NCCALCSIZE, how, "calc=1"},
        {W1, WM_WINDOWPOSCHANGED, how, "flags=0x8134 pos=-32000,-32000"},
        {W1, WM_MOVE, Nested, "client=-32000,-32000"},
        {W1, WM_SIZE, Nested, "type=1 client=0x0"},
        {W1, WM_NCACTIVATE, how | Optional, "active=0"},
        {W1, WM_ACTIVATE, how | Optional, "state=0 minimized=1 other=none"},
        {W1, WM_ACTIVATEAPP, how | Optional, "active=0"},
        {W1, WM_KILLFOCUS, how | Optional, "other=none"},
    };
}

std::vector<Expected> Restored(unsigned how)
{
    return {
        {W1, WM_QUERYOPEN, how, ""},
        {W1, WM_WINDOWPOSCHANGING, how, "flags=0x8120 size=524x543"},
        {W1, WM_GETMINMAXINFO, Nested, ""},
        {W1, WM_NCCALCSIZE, how, "calc=1 size=524x543"},
        {W1, WM_NCPAINT, how, ""},
        {W1, WM_ERASEBKGND, how, ""},
        {W1, WM_WINDOWPOSCHANGED, how, "flags=0x8124 size=524x543"},
        {W1, WM_MOVE, Nested, ""},
        {W1, WM_SIZE, Nested, "type=0 client=512x512"},
        {W1, WM_QUERYNEWPALETTE, how | Optional, ""},
        {W1, WM_ACTIVATEAPP, how | Optional, "active=1"},
        {W1, WM_NCACTIVATE, how | Optional, "active=1"},
        {W1, WM_IME_SETCONTEXT, how | Optional, ""},
        {W1, WM_SETFOCUS, how | Optional, "other=none"},
        {W1, WM_ACTIVATE, how, "state=1 minimized=0 other=none"},
        {W1, WM_IME_SETCONTEXT, Nested | Optional, ""},
        {W1, WM_SETFOCUS, Nested | Optional, "other=none"},
    };
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void CheckMinimized(Checker& checker, HWND window)
{
    RECT client{1, 1, 1, 1};
    RECT outer{};
    checker.Check(GetClientRect(window, &client) && SameRect(client, RECT{0, 0, 0, 0}),
                  "the client area of the minimized window is not empty");
    checker.Check(GetWindowRect(window, &outer) && outer.left == -32000 && outer.top == -32000,
                  "the minimized window is not at the iconic position");
    checker.Check(IsIconic(window) != FALSE, "IsIconic says the window is not minimized");
    checker.Check((GetWindowLongPtrW(window, GWL_STYLE) & WS_MINIMIZE) != 0, "the style lacks WS_MINIMIZE");
    checker.Check(GetFocus() == nullptr, "the minimized window kept the focus");
}

void CheckRestored(Checker& checker, HWND window, const RECT& before)
{
    RECT outer{};
    RECT client{};
    checker.Check(GetWindowRect(window, &outer) && SameRect(outer, before), "the window did not go back where it was");
    checker.Check(GetClientRect(window, &client) && client.right == 512 && client.bottom == 512,
                  "the restored client area is not 512 x 512");
    checker.Check(!IsIconic(window) && (GetWindowLongPtrW(window, GWL_STYLE) & WS_MINIMIZE) == 0,
                  "the restored window is still minimized");
    checker.Check(GetActiveWindow() == window && GetFocus() == window,
                  "the restored window is not active with the focus");
}

// A pump after minimizing finds nothing to paint; one after restoring paints once.
void PumpAfter(Checker& checker, bool restored)
{
    PumpFiltered();
    if (restored)
        checker.Sequence("the pump after the restore", {
                                                           {W1, WM_PAINT, Peeked, ""},
                                                           {W1, WM_PAINT, Direct, ""},
                                                       });
    else
        checker.Sequence("the pump after the minimize", {});
}

void ShowCommands(Checker& checker)
{
    HWND window = OpenLikeProgram(W1);
    RECT before{};
    GetWindowRect(window, &before);
    StartRecording();
    checker.Check(ShowWindow(window, SW_MINIMIZE) != FALSE, "ShowWindow(SW_MINIMIZE) says the window was hidden");
    checker.Sequence("ShowWindow(SW_MINIMIZE)", Minimized(Direct));
    CheckMinimized(checker, window);
    PumpAfter(checker, false);
    checker.Check(ShowWindow(window, SW_RESTORE) != FALSE, "ShowWindow(SW_RESTORE) says the window was hidden");
    checker.Sequence("ShowWindow(SW_RESTORE)", Restored(Direct));
    CheckRestored(checker, window, before);
    PumpAfter(checker, true);
    CloseCase();
}

// What the caption's minimize button and the taskbar button send; default handling does the rest.
void SystemCommands(Checker& checker)
{
    HWND window = OpenLikeProgram(W1);
    RECT before{};
    GetWindowRect(window, &before);
    StartRecording();
    SendMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    std::vector<Expected> minimized = Minimized(Nested);
    minimized.insert(minimized.begin(), {W1, WM_SYSCOMMAND, Direct, "command=0xf020"});
    checker.Sequence("WM_SYSCOMMAND(SC_MINIMIZE)", minimized);
    CheckMinimized(checker, window);
    PumpAfter(checker, false);
    SendMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    std::vector<Expected> restored = Restored(Nested);
    restored.insert(restored.begin(), {W1, WM_SYSCOMMAND, Direct, "command=0xf120"});
    checker.Sequence("WM_SYSCOMMAND(SC_RESTORE)", restored);
    CheckRestored(checker, window, before);
    PumpAfter(checker, true);
    CloseCase();
}

} // namespace

const std::vector<Case>& MinimizeCases()
{
    static const std::vector<Case> cases = {
        {"minimize-restore", ShowCommands},
        {"minimize-restore-syscommand", SystemCommands},
    };
    return cases;
}

} // namespace Conformance
