// The program's window calls and what the system sends for each: creation, the MoveWindow that
// makes the client area 512 x 512, the first show, the close box, destruction, a resize and a move,
// and a second window taking the activation.
#include "Tests/Conformance/Cases.h"

namespace Conformance {

namespace {

constexpr Role W1 = Role::W1;
constexpr Role W2 = Role::W2;

// Creation sends its messages directly, and no WM_SIZE or WM_MOVE: those wait for the first show.
void Creation(Checker& checker)
{
    StartRecording();
    HWND window = CreateLikeProgram(W1);
    checker.Check(window != nullptr, "CreateWindowExW failed");
    checker.Sequence("CreateWindowExW", {
                                            {W1, WM_GETMINMAXINFO, Direct, ""},
                                            {W1, WM_NCCREATE, Direct, "params=ours style=0xcf0000 ex=0x300"},
                                            {W1, WM_NCCALCSIZE, Direct, "calc=0"},
                                            {W1, WM_CREATE, Direct, "params=ours style=0xcf0000 ex=0x300"},
                                        });
    checker.Check(static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)) == (WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS),
                  "the style after creation is not WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS");
    checker.Check(GetActiveWindow() == nullptr, "a hidden new window is active");
    checker.Check(GetQueueStatus(QS_ALLINPUT) == 0, "the queue is not empty after creation");
    CloseCase();
}

// The window is hidden: nothing is painted, and the position did not change, so no WM_MOVE.
void MoveHidden(Checker& checker)
{
    HWND window = CreateLikeProgram(W1);
    StartRecording();
    checker.Check(SizeLikeProgram(window) != FALSE, "MoveWindow failed");
    checker.Sequence("MoveWindow", {
                                       {W1, WM_WINDOWPOSCHANGING, Direct, "flags=0x14 size=524x543"},
                                       {W1, WM_GETMINMAXINFO, Nested, ""},
                                       {W1, WM_NCCALCSIZE, Direct, "calc=1 size=524x543"},
                                       {W1, WM_WINDOWPOSCHANGED, Direct, "flags=0x101e size=524x543"},
                                       {W1, WM_SIZE, Nested, "type=0 client=512x512"},
                                   });
    RECT client{};
    GetClientRect(window, &client);
    checker.Check(client.right == 512 && client.bottom == 512, "the client area is not 512 x 512");
    CloseCase();
}

// The first show activates the window during the call and sends WM_SIZE and WM_MOVE itself (not
// from WM_WINDOWPOSCHANGED); the one paint comes with the next pump.
void FirstShow(Checker& checker)
{
    HWND window = CreateLikeProgram(W1);
    SizeLikeProgram(window);
    StartRecording();
    checker.Check(ShowWindow(window, SW_SHOWDEFAULT) == FALSE, "ShowWindow says the window was visible");
    checker.Sequence("ShowWindow", {
                                       {W1, WM_SHOWWINDOW, Direct, "show=1 status=0"},
                                       {W1, WM_WINDOWPOSCHANGING, Direct, "flags=0x43"},
                                       {W1, WM_GETICON, Direct | Optional, ""},
                                       {W1, WM_GETICON, Direct | Optional, ""},
                                       {W1, WM_QUERYNEWPALETTE, Direct | Optional, ""},
                                       {W1, WM_ACTIVATEAPP, Direct, "active=1"},
                                       {W1, WM_NCACTIVATE, Direct, "active=1"},
                                       {W1, WM_ACTIVATE, Direct, "state=1 other=none"},
                                       {W1, WM_IME_SELECT, Nested | Optional, ""},
                                       {W1, WM_IME_SETCONTEXT, Nested | Optional, ""},
                                       {W1, WM_SETFOCUS, Nested, "other=none"},
                                       {W1, WM_NCPAINT, Direct, ""},
                                       {W1, WM_ERASEBKGND, Direct, ""},
                                       {W1, WM_WINDOWPOSCHANGED, Direct, "flags=0x1847 size=524x543"},
                                       {W1, WM_SIZE, Direct, "type=0 client=512x512"},
                                       {W1, WM_MOVE, Direct, ""},
                                   });
    checker.Check(GetActiveWindow() == window, "the shown window is not active");
    checker.Check(GetFocus() == window, "the shown window has no focus");
    checker.Check(HIWORD(GetQueueStatus(QS_PAINT)) == QS_PAINT, "the shown window needs no paint");
    PumpFiltered();
    checker.Sequence("the first pump", {
                                           {W1, WM_PAINT, Peeked, ""},
                                           {W1, WM_PAINT, Direct, ""},
                                       });
    PumpFiltered();
    checker.Sequence("the second pump", {});
    CloseCase();
}

// The close box's WM_CLOSE with default handling hides, deactivates and destroys the window, all
// inside DefWindowProcW, and posts nothing: no WM_QUIT.
void CloseBox(Checker& checker)
{
    HWND window = OpenLikeProgram(W1);
    StartRecording();
    SendMessageW(window, WM_CLOSE, 0, 0);
    std::vector<Expected> closed = ActiveWindowDestroyed(Nested);
    closed.insert(closed.begin(), {W1, WM_CLOSE, Direct, ""});
    checker.Sequence("SendMessageW(WM_CLOSE)", closed);
    checker.Check(!IsWindow(window), "the window still exists");
    checker.Check(GetActiveWindow() == nullptr && GetFocus() == nullptr, "an active or focus window is left");
    checker.Check(GetQueueStatus(QS_ALLINPUT) == 0, "the close left something in the queue");
    checker.Check(PumpFiltered() == 0, "the close posted WM_QUIT");
    checker.Sequence("the pump after the close", {});
    CloseCase();
}

// DestroyWindow of the visible, active window: hidden, deactivated, destroyed, each sent directly.
void DestroyVisible(Checker& checker)
{
    HWND window = OpenLikeProgram(W1);
    StartRecording();
    checker.Check(DestroyWindow(window) != FALSE, "DestroyWindow failed");
    checker.Sequence("DestroyWindow", ActiveWindowDestroyed(Direct));
    checker.Check(GetActiveWindow() == nullptr, "the destroyed window is still active");
    CloseCase();
}

// WM_SIZE and WM_MOVE come from DefWindowProcW(WM_WINDOWPOSCHANGED), each only for what changed; a
// pure move neither recomputes the client area nor paints.
void ResizeAndMove(Checker& checker)
{
    HWND window = OpenLikeProgram(W1);
    StartRecording();
    SetWindowPos(window, nullptr, 0, 0, 812, 631, SWP_NOMOVE | SWP_NOZORDER);
    checker.Sequence("SetWindowPos(size)", {
                                               {W1, WM_WINDOWPOSCHANGING, Direct, "flags=0x6 size=812x631"},
                                               {W1, WM_GETMINMAXINFO, Nested, ""},
                                               {W1, WM_NCCALCSIZE, Direct, "calc=1 size=812x631"},
                                               {W1, WM_NCPAINT, Direct, ""},
                                               {W1, WM_ERASEBKGND, Direct, ""},
                                               {W1, WM_WINDOWPOSCHANGED, Direct, "flags=0x1006 size=812x631"},
                                               {W1, WM_SIZE, Nested, "type=0 client=800x600"},
                                           });
    PumpFiltered();
    checker.Sequence("the pump after the resize", {
                                                      {W1, WM_PAINT, Peeked, ""},
                                                      {W1, WM_PAINT, Direct, ""},
                                                  });
    SetWindowPos(window, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    checker.Sequence("SetWindowPos(position)",
                     {
                         {W1, WM_WINDOWPOSCHANGING, Direct, "flags=0x5 pos=40,30 size=0x0"},
                         {W1, WM_WINDOWPOSCHANGED, Direct, "flags=0x805 pos=40,30 size=812x631"},
                         {W1, WM_MOVE, Nested, "client=46,55"},
                     });
    PumpFiltered();
    checker.Sequence("the pump after the move", {});
    CloseCase();
}

// A second window of the same thread: shown without activation, then activated. The active
// window changes at once, without WM_ACTIVATEAPP (the program stays active) or WM_WINDOWPOS*.
void SecondWindow(Checker& checker)
{
    HWND first = OpenLikeProgram(W1);
    HWND second = CreateLikeProgram(W2);
    StartRecording();
    ShowWindow(second, SW_SHOWNA);
    checker.Sequence("ShowWindow(SW_SHOWNA)", {
                                                  {W2, WM_SHOWWINDOW, Direct, "show=1"},
                                                  {W2, WM_WINDOWPOSCHANGING, Direct, "flags=0x53"},
                                                  {W2, WM_GETICON, Direct | Optional, ""},
                                                  {W2, WM_GETICON, Direct | Optional, ""},
                                                  {W2, WM_NCPAINT, Direct, ""},
                                                  {W2, WM_ERASEBKGND, Direct, ""},
                                                  {W2, WM_WINDOWPOSCHANGED, Direct, "flags=0x1857"},
                                                  {W2, WM_SIZE, Direct, "type=0"},
                                                  {W2, WM_MOVE, Direct, ""},
                                              });
    checker.Check(GetActiveWindow() == first, "SW_SHOWNA took the activation");
    checker.Check(SetForegroundWindow(second) != FALSE, "SetForegroundWindow failed");
    checker.Sequence("SetForegroundWindow", {
                                                {W1, WM_NCACTIVATE, Direct, "active=0"},
                                                {W1, WM_ACTIVATE, Direct, "state=0 other=W2"},
                                                {W2, WM_QUERYNEWPALETTE, Direct | Optional, ""},
                                                {W2, WM_NCACTIVATE, Direct, "active=1"},
                                                {W2, WM_ACTIVATE, Direct, "state=1 other=W1"},
                                                {W1, WM_KILLFOCUS, Nested, "other=W2"},
                                                {W1, WM_IME_SETCONTEXT, Nested | Optional, ""},
                                                {W2, WM_IME_SETCONTEXT, Nested | Optional, ""},
                                                {W2, WM_SETFOCUS, Nested, "other=W1"},
                                            });
    checker.Check(GetActiveWindow() == second && GetFocus() == second, "the second window is not active");
    CloseCase();
}

// Destroying the active window hands the activation to another visible window of the thread, on
// the way out and before WM_DESTROY; a hidden window goes with WM_DESTROY and WM_NCDESTROY alone.
void SecondWindowDestroyed(Checker& checker)
{
    HWND first = OpenLikeProgram(W1);
    HWND second = OpenLikeProgram(W2);
    StartRecording();
    DestroyWindow(second);
    checker.Sequence("DestroyWindow(active)", {
                                                  {W2, WM_WINDOWPOSCHANGING, Direct, "flags=0x97"},
                                                  {W2, WM_WINDOWPOSCHANGED, Direct, "flags=0x1897"},
                                                  {W2, WM_NCACTIVATE, Direct, "active=0"},
                                                  {W2, WM_ACTIVATE, Direct, "state=0 other=W1"},
                                                  {W1, WM_QUERYNEWPALETTE, Direct | Optional, ""},
                                                  {W1, WM_NCACTIVATE, Direct, "active=1"},
                                                  {W1, WM_ACTIVATE, Direct, "state=1 other=W2"},
                                                  {W2, WM_KILLFOCUS, Nested, "other=W1"},
                                                  {W2, WM_IME_SETCONTEXT, Nested | Optional, ""},
                                                  {W1, WM_IME_SETCONTEXT, Nested | Optional, ""},
                                                  {W1, WM_SETFOCUS, Nested, "other=W2"},
                                                  {W2, WM_DESTROY, Direct, ""},
                                                  {W2, WM_NCDESTROY, Direct, ""},
                                              });
    checker.Check(GetActiveWindow() == first && GetFocus() == first, "the remaining window did not become active");
    StopRecording();
    CreateLikeProgram(W2);
    StartRecording();
    DestroyWindow(WindowOf(W2));
    checker.Sequence("DestroyWindow(hidden)", {
                                                  {W2, WM_DESTROY, Direct, ""},
                                                  {W2, WM_NCDESTROY, Direct, ""},
                                              });
    checker.Check(GetActiveWindow() == first, "destroying a hidden window changed the active window");
    CloseCase();
}

// A window's user data: a read never touches the last error, a successful write does not clear
// it, and either on a handle that names no window fails with ERROR_INVALID_WINDOW_HANDLE.
void WindowLong(Checker& checker)
{
    HWND window = CreateLikeProgram(W1);
    HWND nowhere = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x12345678));
    SetLastError(0xABCD);
    checker.Check(GetWindowLongPtrW(window, GWLP_USERDATA) == 0 && GetLastError() == 0xABCD,
                  "reading the user data changed the last error");
    SetLastError(0x1234);
    checker.Check(SetWindowLongPtrW(window, GWLP_USERDATA, 7) == 0 && GetLastError() == 0x1234,
                  "writing the user data changed the last error");
    checker.Check(GetWindowLongPtrW(window, GWLP_USERDATA) == 7, "the user data was not kept");
    SetLastError(0);
    checker.Check(SetWindowLongPtrW(nowhere, GWLP_USERDATA, 7) == 0 && GetLastError() == ERROR_INVALID_WINDOW_HANDLE,
                  "writing to no window did not fail with ERROR_INVALID_WINDOW_HANDLE");
    SetLastError(0);
    checker.Check(GetWindowLongPtrW(nowhere, GWLP_USERDATA) == 0 && GetLastError() == ERROR_INVALID_WINDOW_HANDLE,
                  "reading from no window did not fail with ERROR_INVALID_WINDOW_HANDLE");
    SetLastError(0);
    checker.Check(!PostMessageW(nowhere, WM_USER, 0, 0) && GetLastError() == ERROR_INVALID_WINDOW_HANDLE,
                  "posting to no window did not fail with ERROR_INVALID_WINDOW_HANDLE");
    CloseCase();
}

} // namespace

const std::vector<Case>& WindowCases()
{
    static const std::vector<Case> cases = {
        {"create", Creation},
        {"move-hidden", MoveHidden},
        {"first-show", FirstShow},
        {"close-box", CloseBox},
        {"destroy-visible", DestroyVisible},
        {"resize-and-move", ResizeAndMove},
        {"second-window", SecondWindow},
        {"second-window-destroyed", SecondWindowDestroyed},
        {"window-long", WindowLong},
    };
    return cases;
}

} // namespace Conformance
