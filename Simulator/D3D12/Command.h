// The simulator's own command stream. A command list records one Command per call that does GPU
// work; the stream is frozen when the list is closed and shared by every execution of it, so the
// program may reset and re-record the list while an earlier execution is still on the GPU.
//
// A queue calls Submit on every command when ExecuteCommandLists submits the list, in submission
// order (the order in which a debug layer tracks resource states), and Execute when the GPU
// reaches the end of the list's time on the queue: that is when the bytes change.
#pragma once

#include "Simulator/D3D12/CommandMemory.h"
#include "Simulator/Machine/Fatal.h"
#include "Simulator/Machine/Time.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace D3D12 {

class CommandList;
class CommandQueue;
class StateTracker;

// What the commands of one execution note at its submission for their own execution, in command
// order: the stream is shared by every execution, so what differs between executions travels here.
// A list of a frame's few commands fits in place; a longer one spills to the heap.
class ExecutionNotes {
public:
    static constexpr size_t InPlace = 8;

    void Add(uint64_t value)
    {
        if (Count < InPlace)
            First[Count] = value;
        else
            Rest.push_back(value);
        ++Count;
    }
    uint64_t Next()
    {
        if (Read >= Count)
            Sim::SimulatorFault("an execution read more notes than its submission took (" + std::to_string(Count) +
                                ")");
        size_t index = Read++;
        return index < InPlace ? First[index] : Rest[index - InPlace];
    }

private:
    std::array<uint64_t, InPlace> First{};
    std::vector<uint64_t> Rest;
    size_t Count = 0;
    size_t Read = 0;
};

struct SubmissionContext {
    CommandQueue& Queue;
    CommandList& List;
    StateTracker& States;
    ExecutionNotes& Notes;
};

struct ExecutionContext {
    CommandQueue& Queue;
    Sim::Ticks Time; // the GPU time at which the list finishes
    ExecutionNotes& Notes;
};

class Command : public InCommandMemory {
public:
    virtual ~Command() = default;
    // The call that recorded the command, for messages.
    virtual const char* Call() const = 0;
    virtual void Submit(const SubmissionContext&) {}
    virtual void Execute(const ExecutionContext& context) = 0;
};

using CommandStream = std::vector<std::unique_ptr<Command>>;

} // namespace D3D12
