// A virtual-time machine with the program's scene on its device, a direct queue with a list to
// record into, and a 512 x 512 render target in the common state.
#pragma once

#include "Tests/Support/MachineFixture.h"
#include "Tests/Support/ProgramScene.h"

#include <memory>

class SceneFixture : public MachineTest {
protected:
    void SetUp() override
    {
        Boot();
        Device = MakeDevice();
        Queue = MakeQueue(Device, D3D12_COMMAND_LIST_TYPE_DIRECT);
        Lists = MakeRecorder(Device, D3D12_COMMAND_LIST_TYPE_DIRECT);
        Quad = std::make_unique<SceneTest::Scene>(Device, SceneTest::DemoShaders());
        Target = SceneTest::MakeTarget(Device, 512, 512);
    }

    // Executes the recorded list and waits until the GPU is done with it.
    void Run()
    {
        Execute(Queue, Lists.List);
        SceneTest::WaitForQueue(Device, Queue);
    }

    ID3D12Device4* Device = nullptr;
    ID3D12CommandQueue* Queue = nullptr;
    Recorder Lists;
    std::unique_ptr<SceneTest::Scene> Quad;
    SceneTest::Target Target;
};
