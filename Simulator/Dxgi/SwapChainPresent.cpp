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

// A present refused (by the script, or because it would block and must not) changes nothing.
HRESULT STDMETHODCALLTYPE SwapChain::Present(UINT SyncInterval, UINT Flags)
{
    constexpr const char* Call = "IDXGISwapChain::Present";
    // The call begins before its own CPU time (and any stall) has passed.
    Sim::Ticks calledAt = Sim::Machine::Current().Now();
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
        RecordPresent(calledAt, Flags, "DXGI_ERROR_WAS_STILL_DRAWING");
        return DXGI_ERROR_WAS_STILL_DRAWING;
    }
    if (wouldBlock)
        dxgi.Machine.RunUntil(Sim::Never, [this] { return HasRoom(); });
    if (restart)
        Discard();
    Take(SyncInterval, Flags, calledAt);
    RecordPresent(calledAt, Flags, "S_OK");
    return S_OK;
}

void SwapChain::RecordPresent(Sim::Ticks calledAt, UINT flags, const char* result)
{
    if (Sim::Timeline* timeline = Dxgi.Machine.Recording())
        timeline->Slice(Sim::Timeline::Program, "Present", calledAt, Dxgi.Machine.Now(),
                        "\"flags\":" + std::to_string(flags) + ",\"result\":\"" + result + "\"");
}

// The flows of the present numbered `number`, from inside its Present call at `from`: to the GPU
// work it waited for (the queue's slice that ended at `at`) and to the vblank that showed it.
void SwapChain::RecordGpuFlow(uint32_t number, Sim::Ticks from, Sim::Ticks at)
{
    if (Sim::Timeline* timeline = Dxgi.Machine.Recording())
        timeline->Flow("gpu work", uint64_t{number} * 2, Sim::Timeline::Program, from,
                       timeline->Track("GPU: " + Queue.Name()), at - 1);
}

void SwapChain::RecordShownFlow(uint32_t number, Sim::Ticks from, Sim::Ticks at)
{
    if (Sim::Timeline* timeline = Dxgi.Machine.Recording())
        timeline->Flow("shown", uint64_t{number} * 2 + 1, Sim::Timeline::Program, from, Sim::Timeline::Display, at);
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
    Queue.Mark([this, present](Sim::Ticks at) {
        present->GpuDone = at;
        present->Probe = FrameProbe(present->Buffer->FrameItem);
        present->Buffer->FrameItem.reset();
        Dxgi.Trace.GpuDone(present->Number, at);
        RecordGpuFlow(present->Number, present->InPresent, at);
    });
}

void SwapChain::Discard()
{
    while (!Pending.empty()) {
        std::shared_ptr<Queued> present = Pending.pop_front();
        Dxgi.Trace.Discarded(present->Number);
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
    RecordShownFlow(present.Number, present.InPresent, vblank.Time);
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
