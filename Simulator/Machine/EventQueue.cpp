#include "Simulator/Machine/EventQueue.h"

#include "Simulator/Machine/Fatal.h"

#include <string>

namespace Sim {

EventId EventQueue::Schedule(Ticks at, EventAction action)
{
    uint32_t slot;
    if (!FreeSlots.empty()) {
        slot = FreeSlots.back();
        FreeSlots.pop_back();
    } else if (Slots.size() < Capacity) {
        slot = static_cast<uint32_t>(Slots.size());
        Slots.emplace_back();
    } else {
        Fatal(ExitCode::OutsideSubset, "the machine's event queue is full (" + std::to_string(Capacity) + " events)");
    }
    Slot& entry = Slots[slot];
    entry.At = at;
    entry.Id = NextSequence++ << SlotBits | slot;
    entry.Action = std::move(action);
    Heap.push_back(slot);
    entry.HeapIndex = static_cast<uint32_t>(Heap.size() - 1);
    SiftUp(Heap.size() - 1);
    NoteEarliest();
    return entry.Id;
}

void EventQueue::Cancel(EventId id)
{
    uint32_t slot = static_cast<uint32_t>(id & (Capacity - 1));
    if (id == 0 || slot >= Slots.size() || Slots[slot].Id != id)
        return;
    Slots[slot].Action = EventAction();
    Remove(slot);
}

bool EventQueue::TakeDue(Ticks now, EventAction& action)
{
    if (NextTime() > now)
        return false;
    uint32_t slot = Heap.front();
    action = std::move(Slots[slot].Action);
    Remove(slot);
    return true;
}

bool EventQueue::Earlier(uint32_t a, uint32_t b) const
{
    const Slot& x = Slots[a];
    const Slot& y = Slots[b];
    return x.At != y.At ? x.At < y.At : x.Id < y.Id;
}

void EventQueue::Place(size_t index, uint32_t slot)
{
    Heap[index] = slot;
    Slots[slot].HeapIndex = static_cast<uint32_t>(index);
}

void EventQueue::SiftUp(size_t index)
{
    uint32_t slot = Heap[index];
    while (index > 0) {
        size_t parent = (index - 1) / 2;
        if (!Earlier(slot, Heap[parent]))
            break;
        Place(index, Heap[parent]);
        index = parent;
    }
    Place(index, slot);
}

void EventQueue::SiftDown(size_t index)
{
    uint32_t slot = Heap[index];
    while (true) {
        size_t child = 2 * index + 1;
        if (child >= Heap.size())
            break;
        if (child + 1 < Heap.size() && Earlier(Heap[child + 1], Heap[child]))
            ++child;
        if (!Earlier(Heap[child], slot))
            break;
        Place(index, Heap[child]);
        index = child;
    }
    Place(index, slot);
}

// Takes the slot out of the heap and frees it; the last slot of the heap fills its place.
void EventQueue::Remove(uint32_t slot)
{
    size_t index = Slots[slot].HeapIndex;
    uint32_t last = Heap.back();
    Heap.pop_back();
    if (index < Heap.size()) {
        Place(index, last);
        SiftDown(index);
        SiftUp(Slots[last].HeapIndex);
    }
    Slots[slot].Id = 0;
    FreeSlots.push_back(slot);
    NoteEarliest();
}

} // namespace Sim
