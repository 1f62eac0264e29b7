#include "Simulator/Dxgi/System.h"

#include "Simulator/Dxgi/FrameProbe.h"
#include "Simulator/Dxgi/SwapChain.h"
#include "Simulator/Machine/Fatal.h"

namespace Dxgi {

namespace {

System* Active = nullptr;

// Where the trace says the swap chains live: fixed, so that traces compare across runs.
constexpr uint64_t FirstSwapChainAddress = 0x0000020000001000;
constexpr uint64_t SwapChainAddressStep = 0x1000;

} // namespace

System::System(Sim::Machine& machine, Sim::Trace& trace, Win32::System& win32, Display::System& display,
               D3D12::System& d3d12)
    : Machine(machine), Trace(trace), Win32(win32), Display(display), D3D12(d3d12)
{
    if (Active)
        Sim::SimulatorFault("a second DXGI system was built while one is running");
    Active = this;
    NameFrameProbe(trace);
    machine.Failures().Declare({"CreateDXGIFactory2", "EnumAdapterByGpuPreference", "GetDesc3",
                                "CreateSwapChainForHwnd", "GetFrameLatencyWaitableObject", "GetBuffer", "Present",
                                "GetFrameStatistics", "ResizeBuffers"});
    machine.Handle("refuse-presents", [this](const Sim::ScriptEvent& event) { Refuse(event.Presents); });
    display.Listen(this);
}

System::~System()
{
    Display.Listen(nullptr);
    Active = nullptr;
}

System& System::Current()
{
    if (!Active)
        Sim::Fatal(Sim::ExitCode::OutsideSubset, "a DXGI call was made with no DXGI system running");
    return *Active;
}

void System::Add(SwapChain& swapChain)
{
    SwapChains.push_back(&swapChain);
}

SwapChain* System::SwapChainOf(HWND window) const
{
    for (SwapChain* swapChain : SwapChains)
        if (swapChain->Window == window && !swapChain->Released())
            return swapChain;
    return nullptr;
}

uint64_t System::NextSwapChainAddress() const
{
    return FirstSwapChainAddress + SwapChainAddressStep * SwapChains.size();
}

// While presents are to be refused, a slice on the timeline says so.
void System::Refuse(int64_t presents)
{
    Sim::Timeline* timeline = Machine.Recording();
    if (RefusalsLeft == 0 && timeline)
        RefusalSlice = timeline->Begin(timeline->Track("refused presents"), "refuse-presents", Machine.Now());
    RefusalsLeft += presents;
    RefusalsAsked += presents;
}

bool System::TakeRefusal()
{
    if (RefusalsLeft == 0)
        return false;
    if (--RefusalsLeft == 0) {
        if (Sim::Timeline* timeline = Machine.Recording())
            timeline->End(RefusalSlice, Machine.Now(),
                          "\"presents\":" + std::to_string(RefusalsAsked) +
                              ",\"cause\":\"the script's refuse-presents\"");
        RefusalsAsked = 0;
    }
    return true;
}

void System::Vblank(const Display::Vblank& vblank)
{
    for (SwapChain* swapChain : SwapChains)
        swapChain->Vblank(vblank);
}

void System::TimingChanged()
{
    for (SwapChain* swapChain : SwapChains)
        swapChain->TimingChanged();
}

System& Enter(const char* call)
{
    D3D12::Enter(call);
    return System::Current();
}

} // namespace Dxgi
