#include "Simulator/D3D12/CommandQueue.h"

#include "Simulator/D3D12/CommandAllocator.h"
#include "Simulator/D3D12/CommandList.h"
#include "Simulator/D3D12/Fence.h"
#include "Simulator/D3D12/Resource.h"
#include "Simulator/D3D12/ResourceStates.h"
#include "Simulator/D3D12/System.h"
#include "Simulator/Machine/Fatal.h"

#include <algorithm>

namespace D3D12 {

CommandQueue::CommandQueue(std::string name, Device& device, D3D12_COMMAND_LIST_TYPE type)
    : ComObject(std::move(name)), Owner(device), Type(type)
{
}

void STDMETHODCALLTYPE CommandQueue::ExecuteCommandLists(UINT NumCommandLists, ID3D12CommandList* const* ppCommandLists)
{
    constexpr const char* Call = "ID3D12CommandQueue::ExecuteCommandLists";
    Sim::Machine& machine = System::Current().Machine;
    // The call begins before its own CPU time (and any stall) has passed.
    Sim::Timeline* timeline = machine.Recording();
    Sim::Timeline::OpenId slice = timeline
                                      ? timeline->Begin(Sim::Timeline::Program, "ExecuteCommandLists", machine.Now())
                                      : 0;
    Enter(Call, *this);
    if (NumCommandLists > 0 && !ppCommandLists)
        Sim::UnrecoverableViolation(Sim::Rule::NullArgument, std::string(Call) + ": a null array of command lists");
    CheckMappedBuffers(Call);
    for (UINT i = 0; i < NumCommandLists; ++i)
        Submit(Call, ppCommandLists[i]);
    Advance();
    if (timeline)
        timeline->End(slice, machine.Now(),
                      "\"queue\":\"" + Sim::JsonText(Name()) + "\",\"lists\":" + std::to_string(NumCommandLists));
}

// A list that breaks a rule is not executed when validation only warns.
void CommandQueue::Submit(const char* call, ID3D12CommandList* pointer)
{
    CommandList& list = Ours<CommandList>(call, pointer);
    if (list.Recording()) {
        Sim::Violation(Sim::Rule::ExecuteOpenList, std::string(call) + " on " + Name() + " with " + list.Name() +
                                                       ", which is still recording: it was never closed");
        return;
    }
    if (list.CommandsFreed()) {
        Sim::Violation(Sim::Rule::ExecuteFreedList, std::string(call) + " on " + Name() + " with " + list.Name() +
                                                        ", whose " + list.RecordedIn()->Name() +
                                                        " was reset after the list was recorded "
                                                        "in it: the list's commands are gone");
        return;
    }
    if (list.Type != Type) {
        Sim::Violation(Sim::Rule::ExecuteWrongQueue, std::string(call) + " on " + Name() + ", a " + ListTypeName(Type) +
                                                         " queue, with " + list.Name() + ", a " +
                                                         ListTypeName(list.Type) + " list");
        return;
    }
    StateTracker states(Type, list, *this, Touched);
    ExecutionNotes notes;
    SubmissionContext context{*this, list, states, notes};
    for (const std::unique_ptr<Command>& command : *list.Stream())
        command->Submit(context);
    CheckOrder(call, list, states);
    states.Decay();
    if (CommandAllocator* allocator = list.RecordedIn())
        ++allocator->Executing;
    System& system = System::Current();
    std::string name = system.Machine.Recording() ? list.Name() : std::string();
    Sim::Ticks stall = system.TakeGpuStall();
    Push(Execution{list.Stream(), list.RecordedIn(), system.ListDuration(Type) + stall, stall, std::nullopt,
                   std::move(notes), std::move(name)});
    ++SubmittedExecutions;
}

// Queues run side by side: the GPU orders two executions on different queues only when the later
// one waits for a fence that the earlier one's queue raises after it, or when the earlier one is
// done before the later one is submitted. A pending Wait on this queue is taken to order it.
void CommandQueue::CheckOrder(const char* call, const CommandList& list, const StateTracker& states)
{
    bool waits = Waiting();
    auto unordered = [&](const QueueUse& use) {
        return use.Queue && use.Queue != this && !use.Queue->Finished(use.Execution) && !waits;
    };
    for (auto [used, writes] : states.Uses()) {
        Resource& resource = *used;
        const QueueUse* other = unordered(resource.LastWrite)            ? &resource.LastWrite
                                : writes && unordered(resource.LastRead) ? &resource.LastRead
                                                                         : nullptr;
        if (other)
            Sim::Violation(Sim::Rule::QueueRace, std::string(call) + " on " + Name() + " with " + list.Name() +
                                                     (writes ? ", which writes " : ", which reads ") + resource.Name() +
                                                     ", while work on " + other->Queue->Name() + " that " +
                                                     (other == &resource.LastWrite ? "writes" : "reads") +
                                                     " it is not finished and no fence orders the two");
        (writes ? resource.LastWrite : resource.LastRead) = QueueUse{this, SubmittedExecutions};
    }
}

bool CommandQueue::Waiting() const
{
    return std::any_of(Items.begin() + static_cast<std::ptrdiff_t>(Head), Items.end(),
                       [](const Item& item) { return std::holds_alternative<FenceWait>(item.What); });
}

HRESULT STDMETHODCALLTYPE CommandQueue::Signal(ID3D12Fence* pFence, UINT64 Value)
{
    constexpr const char* Call = "ID3D12CommandQueue::Signal";
    Enter(Call, *this);
    Fence& fence = Ours<Fence>(Call, pFence);
    fence.SignalQueued(Value);
    Push(FenceSignal{&fence, Value});
    Advance();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CommandQueue::Wait(ID3D12Fence* pFence, UINT64 Value)
{
    constexpr const char* Call = "ID3D12CommandQueue::Wait";
    Enter(Call, *this);
    Fence& fence = Ours<Fence>(Call, pFence);
    auto reachedAt = std::make_shared<std::optional<Sim::Ticks>>();
    Push(FenceWait{&fence, Value, reachedAt});
    fence.WhenReached(Value, [this, reachedAt](Sim::Ticks at) {
        *reachedAt = at;
        Advance();
    });
    Advance();
    return S_OK;
}

void CommandQueue::Mark(Sim::InPlaceAction<void(const MarkReached&)> reached)
{
    Push(Marker{std::move(reached)});
    Advance();
}

void CommandQueue::Push(std::variant<Execution, FenceSignal, FenceWait, Marker> what)
{
    if (Items.size() - Head >= Capacity)
        Sim::Fatal(Sim::ExitCode::OutsideSubset,
                   Name() + " holds " + std::to_string(Capacity) + " items of work that the GPU has not reached");
    Items.push_back(Item{System::Current().Machine.Now(), std::move(what)});
}

// A fence that this queue raises may wake this very queue: the loop that is running then goes on.
void CommandQueue::Advance()
{
    if (Advancing)
        return;
    Advancing = true;
    while (Head < Items.size() && Step(Items[Head]))
        PopFront();
    Advancing = false;
}

// The items before Head are dropped once they are half the vector, so that it stops growing.
void CommandQueue::PopFront()
{
    Items[Head++].What = FenceSignal{}; // lets go of what it held
    if (Head * 2 >= Items.size()) {
        Items.erase(Items.begin(), Items.begin() + static_cast<std::ptrdiff_t>(Head));
        Head = 0;
    }
}

bool CommandQueue::Step(Item& item)
{
    Clock = std::max(Clock, item.SubmittedAt);
    if (Execution* execution = std::get_if<Execution>(&item.What)) {
        if (!execution->End) {
            execution->End = Clock + execution->Duration;
            Sim::Machine& machine = System::Current().Machine;
            machine.Schedule(*execution->End, [this] { Finish(); });
            if (Sim::Timeline* timeline = machine.Recording())
                RecordExecution(*timeline, *execution);
        }
        return false;
    }
    if (FenceSignal* signal = std::get_if<FenceSignal>(&item.What)) {
        signal->Target->Reach(signal->Value, Clock);
        return true;
    }
    if (FenceWait* wait = std::get_if<FenceWait>(&item.What)) {
        if (!*wait->ReachedAt)
            return false;
        Clock = std::max(Clock, **wait->ReachedAt);
        return true;
    }
    SinceMark.At = Clock;
    std::get<Marker>(item.What).Reached(std::exchange(SinceMark, MarkReached{}));
    return true;
}

void CommandQueue::RecordExecution(Sim::Timeline& timeline, const Execution& execution)
{
    Sim::Timeline::TrackId track = timeline.Track("GPU: " + Name());
    timeline.Slice(track, "execution", Clock, *execution.End, "\"list\":\"" + Sim::JsonText(execution.ListName) + "\"");
    if (execution.Stall > 0)
        timeline.Slice(track, "gpu-stall", Clock, Clock + execution.Stall,
                       "\"ms\":" + Sim::JsonMilliseconds(execution.Stall) + ",\"cause\":\"the script's gpu-stall\"");
}

void CommandQueue::Finish()
{
    Execution execution = std::move(std::get<Execution>(Items[Head].What));
    PopFront();
    Clock = *execution.End;
    SinceMark.Busy += execution.Duration;
    SinceMark.LastEnd = Clock;
    ExecutionContext context{*this, Clock, execution.Notes};
    for (const std::unique_ptr<Command>& command : *execution.Stream)
        command->Execute(context);
    if (execution.Allocator)
        --execution.Allocator->Executing;
    ++FinishedExecutions;
    Advance();
}

} // namespace D3D12
