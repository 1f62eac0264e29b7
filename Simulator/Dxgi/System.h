// The DXGI side of the machine: its factories, adapters and swap chains, and the presents the
// script refuses. One per machine, above Direct3D 12 (a swap chain's buffers are its resources
// and its presents wait for its queue) and the display (whose vblanks it listens to).
#pragma once

#include "Simulator/Com/Object.h"
#include "Simulator/D3D12/System.h"
#include "Simulator/Display/System.h"
#include "Simulator/Machine/Machine.h"
#include "Simulator/Machine/Trace.h"
#include "Simulator/Win32/System.h"

#include <vector>

namespace Dxgi {

class SwapChain;

class System final : public Display::VblankListener {
public:
    System(Sim::Machine& machine, Sim::Trace& trace, Win32::System& win32, Display::System& display,
           D3D12::System& d3d12);
    ~System() override;
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    static System& Current();

    // A swap chain presents from its creation on, and goes on presenting what it has queued even
    // after the program released it.
    void Add(SwapChain& swapChain);
    SwapChain* SwapChainOf(HWND window) const;
    // The next fixed address that the trace reports for a swap chain.
    uint64_t NextSwapChainAddress() const;
    // Whether the script wants this present refused; counts it down.
    bool TakeRefusal();

    void Vblank(const Display::Vblank& vblank) override;
    void TimingChanged() override;

    Sim::Machine& Machine;
    Sim::Trace& Trace;
    Win32::System& Win32;
    Display::System& Display;
    D3D12::System& D3D12;
    Com::ObjectRegistry Objects;

private:
    void Refuse(int64_t presents);

    std::vector<SwapChain*> SwapChains;
    int64_t RefusalsLeft = 0;
    int64_t RefusalsAsked = 0;              // since RefusalsLeft was last 0
    Sim::Timeline::OpenId RefusalSlice = 0; // on the timeline, while RefusalsLeft is not 0
};

// Every DXGI call begins here: the machine's rules for a platform call. A method then checks that
// the program has not released its object (CheckAlive).
System& Enter(const char* call);

} // namespace Dxgi
