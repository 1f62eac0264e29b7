// Posting, sending, peeking and dispatching messages.
#include "Simulator/Machine/Fatal.h"
#include "Simulator/Win32/WindowTransitions.h"

#include <windows.h>

namespace {

constexpr UINT PeekKinds = QS_ALLINPUT;

MSG Message(Win32::System& system, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG built{};
    built.hwnd = window;
    built.message = message;
    built.wParam = wParam;
    built.lParam = lParam;
    built.time = static_cast<DWORD>(system.Machine.Now() / Sim::TicksPerMillisecond);
    return built;
}

// Delivers every message sent to the thread from outside, including those that arrive meanwhile.
void DeliverSentMessages(Win32::MessageQueue& queue)
{
    std::function<void()> delivery;
    for (size_t n = 0; queue.TakeSent(delivery); ++n) {
        if (n == Win32::MessageQueue::Capacity)
            Sim::Fatal(Sim::ExitCode::OutsideSubset, "sent messages keep arriving while the thread takes them");
        delivery();
    }
}

} // namespace

BOOL WINAPI PeekMessageW(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    Win32::System& system = Win32::Enter("PeekMessageW");
    if (window)
        Sim::Unsupported("PeekMessageW", "a window filter");
    if (filterMin || filterMax)
        Sim::Unsupported("PeekMessageW", "a message range");
    UINT kinds = removeFlags >> 16;
    if ((removeFlags & 0xFFFC) || (kinds & ~PeekKinds))
        Sim::Unsupported("PeekMessageW", "flags " + std::to_string(removeFlags));
    if (kinds == 0)
        kinds = PeekKinds;
    Win32::MessageQueue& queue = system.Threads.Current().Queue;
    if (kinds & QS_SENDMESSAGE)
        DeliverSentMessages(queue);
    bool found = queue.Take(kinds, (removeFlags & PM_REMOVE) != 0, *message);
    queue.MarkSeen(kinds);
    return found;
}

LRESULT WINAPI DispatchMessageW(const MSG* message)
{
    Win32::System& system = Win32::Enter("DispatchMessageW");
    if (!message || !message->hwnd)
        return 0;
    Win32::Window* found = Win32::FindOwnWindow(system, message->hwnd, "DispatchMessageW");
    if (!found)
        return 0;
    return system.Windows.Send(*found, message->message, message->wParam, message->lParam);
}

LRESULT WINAPI SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Win32::System& system = Win32::Enter("SendMessageW");
    Win32::Window* found = Win32::FindOwnWindow(system, window, "SendMessageW");
    if (!found)
        return 0;
    return system.Windows.Send(*found, message, wParam, lParam);
}

BOOL WINAPI PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Win32::System& system = Win32::Enter("PostMessageW");
    Win32::ThreadState* thread = &system.Threads.Current();
    if (window) {
        Win32::Window* found = system.Windows.Find(window);
        if (!found) {
            Win32::SetThreadError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        thread = system.Threads.Find(found->Thread);
    }
    if (!thread->Queue.Post(Message(system, window, message, wParam, lParam), QS_POSTMESSAGE)) {
        Win32::SetThreadError(ERROR_NOT_ENOUGH_QUOTA);
        return FALSE;
    }
    return TRUE;
}

void WINAPI PostQuitMessage(int exitCode)
{
    Win32::Enter("PostQuitMessage").Threads.Current().Queue.PostQuit(exitCode);
}

DWORD WINAPI GetQueueStatus(UINT flags)
{
    Win32::MessageQueue& queue = Win32::Enter("GetQueueStatus").Threads.Current().Queue;
    DWORD result = MAKELONG(queue.NewKinds() & flags, queue.Status() & flags);
    queue.MarkSeen(flags);
    return result;
}

BOOL WINAPI ValidateRect(HWND window, const RECT* rect)
{
    Win32::System& system = Win32::Enter("ValidateRect");
    if (rect)
        Sim::Unsupported("ValidateRect", "validating part of a window");
    if (!Win32::FindOwnWindow(system, window, "ValidateRect"))
        return FALSE;
    system.Threads.Current().Queue.Painted(window);
    return TRUE;
}
