// Presenting: taking a present, and putting presents on the screen at vblanks. The screen settles
// a shown buffer's pending work when somebody looks at its image.
#include "Simulator/D3D12/CommandMemory.h"
#include "Simulator/D3D12/CommandQueue.h"
#include "Simulator/D3D12/Resource.h"
#include "Simulator/Dxgi/FrameProbe.h"
#include "Simulator/Dxgi/SwapChain.h"
#include "Simulator/Dxgi/System.h"
#include "Simulator/Machine/Fatal.h"
#include "Simulator/Win32/KernelObject.h"

namespace Dxgi {

namespace {

constexpr UINT SupportedFlags = DXGI_PRESENT_DO_NOT_WAIT | DXGI_PRESENT_RESTART;

Display::ScreenImage ImageOf(const D3D12::Resource& buffer)
{
    return Display::ScreenImage{buffer.Bytes.data(), static_cast<uint32_t>(buffer.Desc.Width), buffer.Desc.Height,
                                buffer.RowPitch};
}

} // namespace

// The call on the timeline: it begins before its own CPU time (and any stall) has passed, and ends
// with its result.
HRESULT STDMETHODCALLTYPE SwapChain::Present(UINT SyncInterval, UINT Flags)
{
    Sim::Machine& machine = Sim::Machine::Current();
    Sim::Ticks calledAt = machine.Now();
    Sim::Timeline* timeline = machine.Recording();
    Sim::Timeline::OpenId slice = timeline ? timeline->Begin(Sim::Timeline::Program, "Present", calledAt) : 0;
    HRESULT result = TakePresent(SyncInterval, Flags, calledAt);
    if (timeline)
        timeline->End(slice, machine.Now(),
                      "\"flags\":" + std::to_string(Flags) + ",\"result\":\"" +
                          (result == S_OK ? std::string("S_OK") : Com::ResultName(result)) + "\"");
    return result;
}

// A present refused (by the script, or because it would block and must not) changes nothing.
HRESULT SwapChain::TakePresent(UINT SyncInterval, UINT Flags, Sim::Ticks calledAt)
{
    constexpr const char* Call = "IDXGISwapChain::Present";
    System& dxgi = Enter(Call);
    CheckAlive(Call);
    if (SyncInterval > MaxSyncInterval)
        return Com::Refused(Call, DXGI_ERROR_INVALID_CALL, Sim::Rule::ArgumentOutOfRange,
                            "sync interval " + std::to_string(SyncInterval) + " (0 to " +
                                std::to_string(MaxSyncInterval) + ")");
    if (SyncInterval != 1)
        Sim::Unsupported(Call, "sync interval " + std::to_string(SyncInterval) + " (only 1)");
    if (Flags & ~SupportedFlags)
        Sim::Unsupported(Call, "flags " + std::to_string(Flags) + " (only DO_NOT_WAIT and RESTART)");
    if (dxgi.Machine.Fails("Present"))
        return Com::Failed(Call, E_FAIL, "PLAINPANE_SIM_FAIL");
    bool restart = (Flags & DXGI_PRESENT_RESTART) != 0;
    bool wouldBlock = !restart && !HasRoom();
    if (dxgi.TakeRefusal() || (wouldBlock && (Flags & DXGI_PRESENT_DO_NOT_WAIT))) {
        dxgi.Trace.CountRefusal();
        return DXGI_ERROR_WAS_STILL_DRAWING;
    }
    if (wouldBlock)
        dxgi.Machine.RunUntil(Sim::Never, [this] { return HasRoom(); });
    if (restart)
        Discard();
    Take(SyncInterval, Flags, calledAt);
    return S_OK;
}

// The flow from the present to the GPU work it waited for: into the last command list its queue
// ran since the present before, when one ended after the present was made. Work done before it
// was not waited for, and a present with none has no such flow.
void SwapChain::RecordGpuFlow(const Queued& present, const D3D12::CommandQueue::MarkReached& reached)
{
    Sim::Timeline* timeline = Dxgi.Machine.Recording();
    if (!timeline)
        return;
    if (reached.Busy > 0 && reached.LastEnd > present.InPresent)
        timeline->FlowTo(present.GpuFlow, timeline->Track("GPU: " + Queue.Name()), reached.LastEnd - 1);
    else
        timeline->Drop(present.GpuFlow);
}

void SwapChain::Take(UINT syncInterval, UINT flags, Sim::Ticks calledAt)
{
    D3D12::Resource& buffer = *Buffers[Current];
    if (buffer.State != D3D12_RESOURCE_STATE_PRESENT)
        Sim::Violation(Sim::Rule::PresentState, "IDXGISwapChain::Present of " + buffer.Name() + ", buffer " +
                                                    std::to_string(Current) + " of " + Name() + ", which is in state " +
                                                    std::to_string(buffer.State));
    Sim::PresentRecord record;
    record.CallTime = calledAt;
    record.ReturnTime = Dxgi.Machine.Now();
    record.SyncInterval = syncInterval;
    record.Flags = flags;
    record.Restart = (flags & DXGI_PRESENT_RESTART) != 0;
    record.SwapChainAddress = Address;
    record.PreviousCall = std::exchange(LastPresentCall, calledAt);
    record.InputRead = Dxgi.Win32.Keys.LastQuery();
    // In command memory, as the queue's work is: a steady frame's present takes nothing from the heap.
    auto present = std::allocate_shared<Queued>(std::pmr::polymorphic_allocator<Queued>(&D3D12::CommandMemory()));
    present->Number = Dxgi.Trace.AddPresent(record);
    present->Buffer = &buffer;
    Enqueue(buffer);
    Pending.push_back(present);
    Current = (Current + 1) % BufferCount;
    // The buffer's frame ends with the GPU work before the present: the probe reads its first
    // draw's item for the present, and the buffer's next frame starts without one.
    present->InPresent = calledAt + (record.ReturnTime - calledAt) / 2;
    if (Sim::Timeline* timeline = Dxgi.Machine.Recording()) {
        present->GpuFlow = timeline->FlowFrom("gpu work", Sim::Timeline::Program, present->InPresent);
        present->ShownFlow = timeline->FlowFrom("shown", Sim::Timeline::Program, present->InPresent);
    }
    Queue.Mark([this, present](const D3D12::CommandQueue::MarkReached& reached) {
        present->GpuDone = reached.At;
        present->Probe = FrameProbe(present->Buffer->FrameItem);
        present->Buffer->FrameItem.reset();
        Dxgi.Trace.GpuDone(present->Number, reached.At, reached.Busy);
        RecordGpuFlow(*present, reached);
    });
}

void SwapChain::Discard()
{
    while (!Pending.empty()) {
        std::shared_ptr<Queued> present = Pending.pop_front();
        Dxgi.Trace.Discarded(present->Number);
        if (Sim::Timeline* timeline = Dxgi.Machine.Recording())
            timeline->Drop(present->ShownFlow);
        Dequeue(*present->Buffer);
    }
}

// One present per vblank, the oldest, once its GPU work has finished before the vblank.
void SwapChain::Vblank(const Display::Vblank& vblank)
{
    if (Pending.empty() || !Pending.front()->GpuDone || *Pending.front()->GpuDone >= vblank.Time)
        return;
    std::shared_ptr<Queued> present = Pending.pop_front();
    Show(*present, vblank);
}

void SwapChain::Show(const Queued& present, const Display::Vblank& vblank)
{
    D3D12::Resource& buffer = *present.Buffer;
    Dxgi.Display.Screen.Show(present.Number, ImageOf(buffer), present.Probe, [&buffer] { buffer.Settle(); });
    if (OnScreen)
        Dequeue(*OnScreen->Buffer);
    OnScreen = Shown{present.Number, present.Buffer};
    ++PresentsShown;
    LastShownAt = vblank;
    Dxgi.Trace.Shown(present.Number, vblank.Count, vblank.Time);
    if (Sim::Timeline* timeline = Dxgi.Machine.Recording())
        timeline->FlowTo(present.ShownFlow, Sim::Timeline::Display, vblank.Time);
    if (Waitable && !Waitable->Release())
        Sim::Fatal(Sim::ExitCode::OutsideSubset, Name() +
                                                     ": the frame-latency waitable object is at its maximum count; "
                                                     "the program never waits on it");
}

// A buffer is held, and counts as displayed, from its present until it leaves the screen or the
// present is discarded.
void SwapChain::Enqueue(D3D12::Resource& buffer)
{
    buffer.Hold();
    ++buffer.Presentations;
}

void SwapChain::Dequeue(D3D12::Resource& buffer)
{
    --buffer.Presentations;
    buffer.Unhold();
}

} // namespace Dxgi
