// A first-in first-out queue of at most `Capacity` elements in place: it never takes memory from
// the heap, however long a run goes. For queues whose bound the platform sets (a swap chain's
// presents are at most its maximum frame latency); a push beyond the bound is the simulator's own
// fault and stops the run.
#pragma once

#include "Simulator/Machine/Fatal.h"

#include <array>
#include <cstddef>
#include <string>
#include <utility>

namespace Sim {

template <typename T, size_t Capacity>
class FixedQueue {
public:
    bool empty() const { return Count == 0; }
    size_t size() const { return Count; }

    T& front() { return Slots[Head]; }
    const T& front() const { return Slots[Head]; }

    void push_back(T value)
    {
        if (Count == Capacity)
            SimulatorFault("a fixed queue of " + std::to_string(Capacity) + " elements is full");
        Slots[(Head + Count) % Capacity] = std::move(value);
        ++Count;
    }

    // The front element, moved out; its slot is left empty.
    T pop_front()
    {
        T value = std::exchange(Slots[Head], T{});
        Head = (Head + 1) % Capacity;
        --Count;
        return value;
    }

    void clear()
    {
        while (!empty())
            pop_front();
    }

private:
    std::array<T, Capacity> Slots{};
    size_t Head = 0;
    size_t Count = 0;
};

} // namespace Sim
