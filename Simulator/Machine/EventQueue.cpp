#include "Simulator/Machine/EventQueue.h"

#include "Simulator/Machine/Fatal.h"

namespace Sim {

EventId EventQueue::Schedule(Ticks at, std::function<void()> action)
{
    if (Size() >= Capacity)
        Fatal(ExitCode::OutsideSubset, "the machine's event queue is full (" + std::to_string(Capacity) + " events)");
    EventId id = NextId++;
    Heap.push(Entry{at, id, std::move(action)});
    Pending.insert(id);
    return id;
}

void EventQueue::Cancel(EventId id)
{
    Pending.erase(id);
}

void EventQueue::DropCancelled()
{
    while (!Heap.empty() && !Pending.contains(Heap.top().Id))
        Heap.pop();
}

Ticks EventQueue::NextTime()
{
    DropCancelled();
    return Heap.empty() ? Never : Heap.top().At;
}

bool EventQueue::TakeDue(Ticks now, std::function<void()>& action)
{
    if (NextTime() > now)
        return false;
    action = std::move(const_cast<Entry&>(Heap.top()).Action);
    Pending.erase(Heap.top().Id);
    Heap.pop();
    return true;
}

} // namespace Sim
