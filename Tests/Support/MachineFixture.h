// The machine of the tests: every layer on the virtual clock, built fresh for each test from the
// settings a real run reads, given in a user's words (environment variables) or as Settings, and
// the Direct3D 12 objects most tests start from. Every test folder builds its machine here.
#pragma once

#include "Simulator/Host/Session.h"
#include "Simulator/Machine/Settings.h"

#include <d3d12.h>
#include <dxgi1_6.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace TestSupport {

// The settings of a virtual-time run with `environment` added; a bad setting fails the test.
inline Sim::Settings VirtualSettings(Sim::Environment environment = {})
{
    environment.emplace("PLAINPANE_SIM_CLOCK", "virtual");
    std::string error;
    std::optional<Sim::Settings> settings = Sim::ParseSettings(environment, error);
    EXPECT_TRUE(settings) << error;
    return settings.value_or(Sim::Settings{});
}

// A started session: the script is scheduled and the fail points are checked.
inline std::unique_ptr<Host::Session> StartSession(const Sim::Settings& settings, std::string application = "Plainpane")
{
    auto session = std::make_unique<Host::Session>(settings, std::move(application));
    session->Start();
    return session;
}

inline std::unique_ptr<Host::Session> StartSession(Sim::Environment environment = {})
{
    return StartSession(VirtualSettings(std::move(environment)));
}

} // namespace TestSupport

// A command list with its allocator; the list starts closed and empty, and executing it costs one
// list's GPU time.
struct Recorder {
    ID3D12CommandAllocator* Allocator = nullptr;
    ID3D12GraphicsCommandList* List = nullptr;
};

inline void Execute(ID3D12CommandQueue* queue, ID3D12GraphicsCommandList* list)
{
    ID3D12CommandList* lists[] = {list};
    queue->ExecuteCommandLists(1, lists);
}

class MachineTest : public ::testing::Test {
protected:
    static Sim::Settings Virtual()
    {
        Sim::Settings settings;
        settings.Clock = Sim::ClockKind::Virtual;
        settings.Quiet = true;
        return settings;
    }

    // `application` is the program's name, as the trace reports it.
    void Boot(const Sim::Settings& settings = Virtual(), std::string application = "Test")
    {
        Running.reset();
        Running = TestSupport::StartSession(settings, std::move(application));
    }

    Host::Session& Session() { return *Running; }
    Sim::Machine& Machine() { return Running->Machine(); }
    Sim::Ticks Now() { return Machine().Now(); }

    // Lets machine time pass, running every event on the way.
    void RunFor(Sim::Ticks duration)
    {
        Machine().RunUntil(Now() + duration, [] { return false; });
    }
    void RunUntilTime(Sim::Ticks time)
    {
        Machine().RunUntil(time, [] { return false; });
    }

    ID3D12Device4* MakeDevice()
    {
        ID3D12Device4* device = nullptr;
        EXPECT_EQ(D3D12CreateDevice(nullptr, D3D_FEATURE_LEVEL_12_0, IID_PPV_ARGS(&device)), S_OK);
        return device;
    }

    ID3D12CommandQueue* MakeQueue(ID3D12Device4* device, D3D12_COMMAND_LIST_TYPE type)
    {
        D3D12_COMMAND_QUEUE_DESC desc{type, D3D12_COMMAND_QUEUE_PRIORITY_NORMAL, D3D12_COMMAND_QUEUE_FLAG_NONE, 0};
        ID3D12CommandQueue* queue = nullptr;
        EXPECT_EQ(device->CreateCommandQueue(&desc, IID_PPV_ARGS(&queue)), S_OK);
        return queue;
    }

    ID3D12Fence* MakeFence(ID3D12Device4* device, UINT64 initialValue = 0)
    {
        ID3D12Fence* fence = nullptr;
        EXPECT_EQ(device->CreateFence(initialValue, D3D12_FENCE_FLAG_NONE, IID_PPV_ARGS(&fence)), S_OK);
        return fence;
    }

    Recorder MakeRecorder(ID3D12Device4* device, D3D12_COMMAND_LIST_TYPE type)
    {
        Recorder recorder;
        EXPECT_EQ(device->CreateCommandAllocator(type, IID_PPV_ARGS(&recorder.Allocator)), S_OK);
        EXPECT_EQ(device->CreateCommandList1(0, type, D3D12_COMMAND_LIST_FLAG_NONE, IID_PPV_ARGS(&recorder.List)),
                  S_OK);
        return recorder;
    }

    std::unique_ptr<Host::Session> Running;
};
