#include "Simulator/Win32/SystemInput.h"

#include "Simulator/Machine/Fatal.h"
#include "Simulator/Win32/WindowTransitions.h"

#include <string>

namespace Win32 {

namespace {

int VirtualKey(Sim::ScriptKey key)
{
    static constexpr int Keys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_ESCAPE};
    return Keys[static_cast<int>(key)];
}

ThreadState& MainThread(System& system)
{
    return *system.Threads.Find(system.MainThreadId);
}

// Something the system does to the program's main window, on its thread, when it next takes sent
// messages. Nothing happens when the window is gone by then.
void SendToMainWindow(System& system, std::function<void(Window&)> action)
{
    MainThread(system).Queue.SendFromOutside([&system, action = std::move(action)] {
        if (Window* window = system.Windows.MainWindow())
            action(*window);
    });
}

// What the caption's buttons and the taskbar do: a WM_SYSCOMMAND through the window procedure.
void SystemCommand(System& system, Window& window, WPARAM command)
{
    system.Windows.Send(window, WM_SYSCOMMAND, command, 0);
}

// A minimized window cannot be sized or moved by the user; the change goes to the rectangle it is
// restored to, so that it comes back with it.
void Resize(System& system, Window& window, int clientWidth, int clientHeight)
{
    Borders borders = system.Windows.FrameOf(window);
    int width = clientWidth + borders.Left + borders.Right;
    int height = clientHeight + borders.Top + borders.Bottom;
    RECT& normal = window.Normal;
    if (window.Minimized)
        normal = RECT{normal.left, normal.top, normal.left + width, normal.top + height};
    else
        Reposition(system, window, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Move(System& system, Window& window, int x, int y)
{
    RECT& normal = window.Normal;
    if (window.Minimized)
        normal = RECT{x, y, x + normal.right - normal.left, y + normal.bottom - normal.top};
    else
        Reposition(system, window, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

void DeliverKey(System& system, int virtualKey, bool down)
{
    if (down)
        system.Keys.Press(virtualKey);
    else
        system.Keys.Release(virtualKey);
    ThreadState& thread = MainThread(system);
    if (!thread.Focus)
        return;
    MSG message{};
    message.hwnd = thread.Focus;
    message.message = down ? WM_KEYDOWN : WM_KEYUP;
    message.wParam = static_cast<WPARAM>(virtualKey);
    message.lParam = KeyMessageParameter(virtualKey, down);
    message.time = static_cast<DWORD>(system.Machine.Now() / Sim::TicksPerMillisecond);
    if (!thread.Queue.Post(message, QS_KEY))
        Sim::Fatal(Sim::ExitCode::Hung, "the program hung: it has not taken its last " +
                                            std::to_string(MessageQueue::Capacity) + " keyboard messages");
}

void HandleSystemInput(System& system)
{
    Sim::Machine& machine = system.Machine;
    machine.Handle("key",
                   [&system](const Sim::ScriptEvent& event) { DeliverKey(system, VirtualKey(event.Key), event.Down); });
    machine.Handle("close", [&system](const Sim::ScriptEvent&) {
        SendToMainWindow(system, [&system](Window& window) { system.Windows.Send(window, WM_CLOSE, 0, 0); });
    });
    machine.Handle("resize", [&system](const Sim::ScriptEvent& event) {
        SendToMainWindow(system,
                         [&system, event](Window& window) { Resize(system, window, event.Width, event.Height); });
    });
    machine.Handle("move", [&system](const Sim::ScriptEvent& event) {
        SendToMainWindow(system, [&system, event](Window& window) { Move(system, window, event.X, event.Y); });
    });
    machine.Handle("activate", [&system](const Sim::ScriptEvent&) {
        SendToMainWindow(system, [&system](Window& window) { Activate(system, window); });
    });
    machine.Handle("deactivate", [&system](const Sim::ScriptEvent&) {
        SendToMainWindow(system, [&system](Window&) { DeactivateProgram(system); });
    });
    machine.Handle("minimize", [&system](const Sim::ScriptEvent&) {
        SendToMainWindow(system, [&system](Window& window) { SystemCommand(system, window, SC_MINIMIZE); });
    });
    machine.Handle("restore", [&system](const Sim::ScriptEvent&) {
        SendToMainWindow(system, [&system](Window& window) { SystemCommand(system, window, SC_RESTORE); });
    });
    machine.Handle("post-quit",
                   [&system](const Sim::ScriptEvent& event) { MainThread(system).Queue.PostQuit(event.QuitCode); });
}

} // namespace Win32
