#include "Simulator/D3D12/System.h"

#include "Simulator/D3D12/Resource.h"

namespace D3D12 {

namespace {

System* Active = nullptr;
// A copy queue's list takes a tenth of the GPU time a direct list takes.
constexpr double CopyListSpeedup = 10.0;

} // namespace

System::System(Sim::Machine& machine, Win32::System& win32)
    : Machine(machine), Win32(win32), Adapters(MakeAdapters(machine.Config().Adapters)), ListMs(machine.Config().GpuMs)
{
    if (Active)
        Sim::SimulatorFault("a second Direct3D 12 system was built while one is running");
    Active = this;
    machine.Failures().Declare({"D3D12CreateDevice", "CreateCommandQueue", "CreateCommandAllocator",
                                "CreateCommandList1", "CreateFence", "CreateDescriptorHeap", "CreateCommittedResource",
                                "Map", "D3D12SerializeVersionedRootSignature", "CreateRootSignature",
                                "D3DCompileFromFile", "CreateGraphicsPipelineState"});
    machine.Handle("gpu-stall", [this](const Sim::ScriptEvent& event) {
        PendingStall += Sim::FromMilliseconds(event.Milliseconds);
    });
    machine.Handle("gpu-ms", [this](const Sim::ScriptEvent& event) { ListMs = event.Milliseconds; });
}

// Pending work holds resources, so it goes before they do.
System::~System()
{
    while (!Unsettled.empty())
        Unsettled.back()->DropPendingWork();
    Active = nullptr;
}

System& System::Current()
{
    if (!Active)
        Sim::Fatal(Sim::ExitCode::OutsideSubset, "a Direct3D 12 call was made with no Direct3D 12 system running");
    return *Active;
}

Sim::Ticks System::ListDuration(D3D12_COMMAND_LIST_TYPE type) const
{
    double milliseconds = ListMs / (type == D3D12_COMMAND_LIST_TYPE_COPY ? CopyListSpeedup : 1.0);
    return Sim::FromMilliseconds(milliseconds);
}

System& Enter(const char* call)
{
    Sim::Machine::Current().Enter(call);
    return System::Current();
}

System& Enter(const char* call, const Com::Object& object)
{
    System& system = Enter(call);
    object.CheckAlive(call);
    return system;
}

} // namespace D3D12
