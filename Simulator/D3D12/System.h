// The Direct3D 12 side of the machine: its adapters, every object the program made, where its
// descriptors and buffers lie, the buffers it keeps mapped, the resources with pending pixel work,
// and the cost model of the simulated GPU. One per machine, built on Win32 (a fence sets the
// program's events through the handle table).
#pragma once

#include "Simulator/Com/Object.h"
#include "Simulator/D3D12/Adapter.h"
#include "Simulator/D3D12/DescriptorAddresses.h"
#include "Simulator/D3D12/GpuAddresses.h"
#include "Simulator/Machine/Fatal.h"
#include "Simulator/Machine/Machine.h"
#include "Simulator/Win32/System.h"

#include <d3d12.h>

#include <utility>
#include <vector>

namespace D3D12 {

class Resource;

// What became of the rasterizer's work that draws and clears left pending on their targets.
struct PixelWorkTally {
    uint64_t Run = 0;     // somebody read the target
    uint64_t Dropped = 0; // overwritten, or its target gone, before anybody read it
};

class System {
public:
    System(Sim::Machine& machine, Win32::System& win32);
    ~System();
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    static System& Current();

    // The GPU time of a command list executed on a queue of `type`: PLAINPANE_SIM_GPU_MS, or the
    // script's latest gpu-ms, on a direct queue and a tenth of it on a copy queue.
    Sim::Ticks ListDuration(D3D12_COMMAND_LIST_TYPE type) const;
    // A pending gpu-stall, which the next command list executed takes on top of its time; 0 for none.
    Sim::Ticks TakeGpuStall() { return std::exchange(PendingStall, 0); }

    Sim::Machine& Machine;
    Win32::System& Win32;
    std::vector<Adapter> Adapters;
    Com::ObjectRegistry Objects;
    DescriptorAddresses Descriptors;
    GpuAddresses Buffers;
    std::vector<Resource*> Mapped;    // in the order of their first Map
    std::vector<Resource*> Unsettled; // the resources with pending work, in the order it began
    PixelWorkTally PixelTally;

private:
    double ListMs; // a direct queue's list
    Sim::Ticks PendingStall = 0;
};

// Every Direct3D 12 call begins here: the machine's rules for a platform call, and, for a method,
// the check that the program has not released the object it calls.
System& Enter(const char* call);
System& Enter(const char* call, const Com::Object& object);

// The simulator's object of type T behind a pointer that the program passed to `call`, checked
// alive. A null pointer or another kind of object breaks a rule (exit code 70, whatever the
// validation mode: the call cannot go on); an object that the simulator did not make is outside
// the subset (69).
template <class T, class Interface>
T& Ours(const char* call, Interface* pointer)
{
    T* object = dynamic_cast<T*>(pointer);
    if (!object && !pointer)
        Sim::UnrecoverableViolation(Sim::Rule::WrongObject, std::string(call) + " is passed a null " + T::Kind);
    if (!object) {
        auto* other = dynamic_cast<Com::Object*>(pointer);
        if (!other)
            Sim::Unsupported(call, std::string("an object that the simulator did not make in place of an ") + T::Kind);
        Sim::UnrecoverableViolation(Sim::Rule::WrongObject,
                                    std::string(call) + " is passed " + other->Name() + " in place of an " + T::Kind);
    }
    object->CheckAlive(call);
    return *object;
}

} // namespace D3D12
