#include "Simulator/D3D12/Fence.h"

#include "Simulator/Com/Results.h"
#include "Simulator/D3D12/System.h"

#include <algorithm>

namespace D3D12 {

UINT64 STDMETHODCALLTYPE Fence::GetCompletedValue()
{
    Enter("ID3D12Fence::GetCompletedValue", *this);
    return Value;
}

HRESULT STDMETHODCALLTYPE Fence::SetEventOnCompletion(UINT64 value, HANDLE event)
{
    constexpr const char* Call = "ID3D12Fence::SetEventOnCompletion";
    System& system = Enter(Call, *this);
    if (!event) {
        BlockUntil(value);
        return S_OK;
    }
    Win32::KernelObject* object = system.Win32.Handles.Find(event);
    if (!object)
        return Com::Refused(Call, E_INVALIDARG, Sim::Rule::InvalidHandle, "the event handle is not an open handle");
    if (!dynamic_cast<Win32::Event*>(object))
        Sim::Unsupported(Call, std::string("a handle to a ") + object->Kind());
    Win32::HandleTable& handles = system.Win32.Handles;
    WhenReached(value, [&handles, event](Sim::Ticks) {
        // The program may have closed the handle since; then there is nothing to set.
        if (Win32::Event* found = handles.FindAs<Win32::Event>(event))
            found->Set();
    });
    return S_OK;
}

// With no event the calling thread blocks, without dispatching messages. Only queues raise a
// fence, so a value that no queued Signal reaches would never come.
void Fence::BlockUntil(UINT64 value)
{
    if (Value >= value)
        return;
    if (Pending.empty() || *Pending.rbegin() < value)
        Sim::Fatal(Sim::ExitCode::Hung, "the program hung: ID3D12Fence::SetEventOnCompletion waits for " + Name() +
                                            " to reach " + std::to_string(value) +
                                            ", which no Signal submitted to a queue will bring");
    System::Current().Machine.RunUntil(Sim::Never, [this, value] { return Value >= value; });
}

void Fence::Reach(UINT64 value, Sim::Ticks at)
{
    Pending.erase(std::lower_bound(Pending.begin(), Pending.end(), value));
    if (value < Value)
        Sim::Unsupported("ID3D12CommandQueue::Signal", "a value below the fence's current value, on " + Name());
    Value = value;
    // Taken out before they run, in order: an action may set up new waits, or reach this fence
    // again through another queue. The room of the last reach is taken along and handed back.
    std::vector<Watcher> reached = std::move(Spare);
    reached.clear();
    auto kept = Watchers.begin();
    for (Watcher& watcher : Watchers) {
        if (watcher.Value <= Value) {
            reached.push_back(std::move(watcher));
            continue;
        }
        if (&*kept != &watcher)
            *kept = std::move(watcher);
        ++kept;
    }
    Watchers.erase(kept, Watchers.end());
    for (Watcher& watcher : reached)
        watcher.Action(at);
    reached.clear();
    Spare = std::move(reached);
}

void Fence::WhenReached(UINT64 value, std::function<void(Sim::Ticks)> action)
{
    if (Value >= value) {
        action(System::Current().Machine.Now());
        return;
    }
    if (Watchers.size() == MaxWatchers)
        Sim::Fatal(Sim::ExitCode::OutsideSubset,
                   Name() + " has " + std::to_string(MaxWatchers) + " waits that it has not reached yet");
    Watchers.push_back(Watcher{value, std::move(action)});
}

} // namespace D3D12
