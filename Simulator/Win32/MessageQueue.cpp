#include "Simulator/Win32/MessageQueue.h"

#include "Simulator/Machine/Fatal.h"

#include <algorithm>
#include <string>

namespace Win32 {

bool MessageQueue::Post(const MSG& message, UINT kind)
{
    std::deque<Queued>& messages = kind == QS_POSTMESSAGE ? Posted : Input;
    if (messages.size() >= Capacity)
        return false;
    messages.push_back(Queued{message, kind});
    Arrived |= kind;
    return true;
}

void MessageQueue::PostQuit(int exitCode)
{
    QuitPending = true;
    QuitCode = exitCode;
    Arrived |= QS_POSTMESSAGE;
}

void MessageQueue::SendFromOutside(std::function<void()> delivery)
{
    if (Sent.size() >= Capacity)
        Sim::Fatal(Sim::ExitCode::Hung, "the program hung: it has not taken the " + std::to_string(Capacity) +
                                            " messages the system sent it");
    Sent.push_back(std::move(delivery));
    Arrived |= QS_SENDMESSAGE;
}

bool MessageQueue::TakeSent(std::function<void()>& delivery)
{
    if (Sent.empty())
        return false;
    delivery = std::move(Sent.front());
    Sent.pop_front();
    return true;
}

void MessageQueue::NeedsPaint(HWND window)
{
    if (std::find(Unpainted.begin(), Unpainted.end(), window) == Unpainted.end()) {
        Unpainted.push_back(window);
        Arrived |= QS_PAINT;
    }
}

void MessageQueue::Painted(HWND window)
{
    std::erase(Unpainted, window);
}

void MessageQueue::Forget(HWND window)
{
    Painted(window);
    auto forWindow = [window](const Queued& queued) { return queued.Message.hwnd == window; };
    std::erase_if(Posted, forWindow);
    std::erase_if(Input, forWindow);
}

bool MessageQueue::TakeFrom(std::deque<Queued>& messages, UINT kinds, bool remove, MSG& out)
{
    auto found = std::find_if(messages.begin(), messages.end(), [kinds](const Queued& q) { return q.Kind & kinds; });
    if (found == messages.end())
        return false;
    out = found->Message;
    if (remove)
        messages.erase(found);
    return true;
}

bool MessageQueue::Take(UINT kinds, bool remove, MSG& out)
{
    if (TakeFrom(Posted, kinds, remove, out) || TakeFrom(Input, kinds, remove, out))
        return true;
    if (QuitPending && (kinds & QS_POSTMESSAGE)) {
        out = MSG{};
        out.message = WM_QUIT;
        out.wParam = static_cast<WPARAM>(static_cast<LONG_PTR>(QuitCode));
        QuitPending = QuitPending && !remove;
        return true;
    }
    if (!Unpainted.empty() && (kinds & QS_PAINT)) {
        out = MSG{};
        out.hwnd = Unpainted.front();
        out.message = WM_PAINT;
        return true;
    }
    return false;
}

UINT MessageQueue::Status() const
{
    UINT status = 0;
    for (const Queued& queued : Input)
        status |= queued.Kind;
    if (!Posted.empty() || QuitPending)
        status |= QS_POSTMESSAGE;
    if (!Sent.empty())
        status |= QS_SENDMESSAGE;
    if (!Unpainted.empty())
        status |= QS_PAINT;
    return status;
}

} // namespace Win32
