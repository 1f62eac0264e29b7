// The machine's events in time order: refreshes, GPU completions, scripted input, expiries.
// Events at the same time run in the order they were scheduled, so a run is repeatable.
//
// A binary heap of slots that knows where each slot sits in it, so that a cancelled event leaves at
// once. Slots are reused and their actions kept in place: once the queue has held as many events as
// it ever will at once, scheduling, cancelling and taking an event never allocate.
#pragma once

#include "Simulator/Machine/EventAction.h"
#include "Simulator/Machine/Time.h"

#include <cstdint>
#include <vector>

namespace Sim {

// The schedule's sequence number above, the event's slot in the low SlotBits bits: ids grow with
// every event scheduled, so comparing two ids compares when they were scheduled.
using EventId = uint64_t;

class EventQueue {
public:
    static constexpr int SlotBits = 16;
    // More pending events than this is a runaway, and stops the run.
    static constexpr size_t Capacity = size_t{1} << SlotBits;

    EventId Schedule(Ticks at, EventAction action);
    void Cancel(EventId id); // an event that already ran, or was cancelled, is ignored

    // The time of the earliest pending event, or Never; asked at every platform call.
    Ticks NextTime() const { return Earliest; }

    // Takes the earliest event if it is due at `now`; false when none is.
    bool TakeDue(Ticks now, EventAction& action);

    size_t Size() const { return Heap.size(); }

private:
    struct Slot {
        Ticks At = 0;
        EventId Id = 0; // 0 while the slot is free
        uint32_t HeapIndex = 0;
        EventAction Action;
    };
    bool Earlier(uint32_t a, uint32_t b) const;
    void Place(size_t index, uint32_t slot);
    void SiftUp(size_t index);
    void SiftDown(size_t index);
    void Remove(uint32_t slot);
    // After every change to the heap: the time NextTime gives, kept apart so that it costs one load.
    void NoteEarliest() { Earliest = Heap.empty() ? Never : Slots[Heap.front()].At; }

    std::vector<Slot> Slots;
    std::vector<uint32_t> FreeSlots;
    std::vector<uint32_t> Heap; // slots, the earliest first
    uint64_t NextSequence = 1;
    Ticks Earliest = Never;
};

} // namespace Sim
