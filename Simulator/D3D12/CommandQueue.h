// A command queue and its GPU timeline. Work runs one item after another, in submission order:
// an executed command list takes its GPU time, starting no earlier than its submission; a Signal
// raises its fence when the queue reaches it; a Wait holds everything after it back until its
// fence reaches the value (possibly raised by another queue). GPU times are tracked exactly,
// whenever the machine gets to run the events that carry them.
#pragma once

#include "Simulator/Com/ComObject.h"
#include "Simulator/D3D12/Command.h"
#include "Simulator/D3D12/ResourceStates.h"
#include "Simulator/Machine/EventAction.h"
#include "Simulator/Machine/Timeline.h"

#include <d3d12.h>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace D3D12 {

class CommandAllocator;
class Device;
class Fence;
class Resource;

class CommandQueue final
    : public Com::ComObject<ID3D12CommandQueue, ID3D12Pageable, ID3D12DeviceChild, ID3D12Object, IUnknown> {
public:
    static constexpr const char* Kind = "ID3D12CommandQueue";
    // Items submitted and not yet reached by the GPU; more is a runaway (a Wait that never ends).
    static constexpr size_t Capacity = 4096;

    CommandQueue(std::string name, Device& device, D3D12_COMMAND_LIST_TYPE type);

    void STDMETHODCALLTYPE ExecuteCommandLists(UINT NumCommandLists, ID3D12CommandList* const* ppCommandLists) override;
    HRESULT STDMETHODCALLTYPE Signal(ID3D12Fence* pFence, UINT64 Value) override;
    HRESULT STDMETHODCALLTYPE Wait(ID3D12Fence* pFence, UINT64 Value) override;

    // What the queue had done when it reached a mark: the GPU time at which it had finished
    // everything submitted before it, and the command lists it executed since the mark before.
    struct MarkReached {
        Sim::Ticks At = 0;
        Sim::Ticks Busy = 0;    // their GPU time; 0 when there were none
        Sim::Ticks LastEnd = 0; // when the last of them ended
    };
    // The simulator's own mark in the queue: `reached` runs when the queue gets to it (at once,
    // when it is idle). A swap chain marks each present so.
    void Mark(Sim::InPlaceAction<void(const MarkReached&)> reached);

    Device& Owner;
    const D3D12_COMMAND_LIST_TYPE Type;

    // Whether the GPU has finished this queue's execution number `execution` (from 0).
    bool Finished(uint64_t execution) const { return execution < FinishedExecutions; }

private:
    struct Execution {
        std::shared_ptr<const CommandStream> Stream;
        CommandAllocator* Allocator = nullptr;
        Sim::Ticks Duration = 0;
        Sim::Ticks Stall = 0;          // the part of Duration that a gpu-stall added
        std::optional<Sim::Ticks> End; // set when it starts
        ExecutionNotes Notes;
        std::string ListName; // for the timeline; empty when there is none
    };
    struct FenceSignal {
        Fence* Target = nullptr;
        UINT64 Value = 0;
    };
    struct FenceWait {
        Fence* Target = nullptr;
        UINT64 Value = 0;
        std::shared_ptr<std::optional<Sim::Ticks>> ReachedAt; // set by the fence
    };
    struct Marker {
        Sim::InPlaceAction<void(const MarkReached&)> Reached;
    };
    struct Item {
        Sim::Ticks SubmittedAt = 0;
        std::variant<Execution, FenceSignal, FenceWait, Marker> What;
    };

    void Push(std::variant<Execution, FenceSignal, FenceWait, Marker> what);
    void Submit(const char* call, ID3D12CommandList* list);
    // Goes through the items the GPU can reach now.
    void Advance();
    // Takes the front item as far as it goes; true when it is done.
    bool Step(Item& item);
    void PopFront();
    // The execution at the front has used up its time.
    void Finish();
    // An execution that starts now, and the gpu-stall that lengthens it, on the queue's track.
    void RecordExecution(Sim::Timeline& timeline, const Execution& execution);
    // Work on another queue that the list's uses must follow, and that nothing orders them after,
    // breaks the rule queue-race; then the uses become the resources' last ones.
    void CheckOrder(const char* call, const CommandList& list, const StateTracker& states);
    // Whether a Wait submitted earlier still holds the queue back.
    bool Waiting() const;

    // The items from Head on are the GPU's to reach, the first first. A vector that keeps its room,
    // so that queueing a frame's work does not allocate; nothing queues work while an item is
    // being stepped, so the reference Step holds stays good.
    std::vector<Item> Items;
    size_t Head = 0;
    std::vector<StateTracker::ResourceUse> Touched; // what a submission uses, for its StateTracker
    Sim::Ticks Clock = 0;                           // the GPU time the queue has reached
    MarkReached SinceMark;                          // the executions finished since the last mark
    bool Advancing = false;
    uint64_t SubmittedExecutions = 0;
    uint64_t FinishedExecutions = 0;
};

} // namespace D3D12
