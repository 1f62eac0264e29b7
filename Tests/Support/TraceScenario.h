// A run whose trace follows by hand, for the tests of what the trace records (DXGI's) and of what
// the host makes of it (the summary line): 60 Hz (a vblank every 16.6667 ms from the machine's
// start), 1 ms of GPU time per list and 1 us of CPU time per platform call. A present is called
// when its call begins, and its GPU work is done, on an idle queue, when the call has taken the
// present.
#pragma once

#include "Tests/Support/SwapChainFixture.h"

#include "Simulator/D3D12/Resource.h"

class TraceScenarioTest : public SwapChainTest {
protected:
    // 100 ms: a present, shown at 116.667 ms. 120 ms: a list of 1 ms and a present of buffer 1,
    // whose frame drew an item, shown at 133.333 ms; a present refused. 140 ms: a present and a
    // restarting one, which discards it and is shown at 150 ms.
    void RunScenario()
    {
        using Sim::FromMilliseconds;
        Start();
        Recorder recorder = MakeRecorder(Device, D3D12_COMMAND_LIST_TYPE_DIRECT);
        ID3D12Resource* buffer = nullptr;
        ASSERT_EQ(Chain->GetBuffer(1, IID_PPV_ARGS(&buffer)), S_OK);
        dynamic_cast<D3D12::Resource&>(*buffer).FrameItem = D3D12::FrameItem{0.1f, -0.2f};
        RunUntilTime(Sim::BootCount + FromMilliseconds(100));
        ASSERT_EQ(Present(), S_OK);
        RunUntilTime(Sim::BootCount + FromMilliseconds(120));
        Execute(Queue, recorder.List);
        ASSERT_EQ(Present(), S_OK);
        ASSERT_EQ(Present(), DXGI_ERROR_WAS_STILL_DRAWING);
        RunUntilTime(Sim::BootCount + FromMilliseconds(140));
        ASSERT_EQ(Present(), S_OK);
        ASSERT_EQ(Present(Restart), S_OK);
        RunUntilTime(Sim::BootCount + FromMilliseconds(210));
    }
};
