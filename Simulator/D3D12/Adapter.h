// The machine's graphics adapters, in the order the settings list them (the high-performance
// order), each with what a device made on it can do.
#pragma once

#include "Simulator/Machine/Settings.h"

#include <d3d12.h>

#include <string>
#include <vector>

namespace D3D12 {

class Device;

struct Adapter {
    Sim::AdapterKind Kind = Sim::AdapterKind::Hardware;
    uint32_t Index = 0;
    std::wstring Description;
    D3D_FEATURE_LEVEL MaxFeatureLevel = D3D_FEATURE_LEVEL_12_1;
    bool MonitoredFences = true;
    bool Software = false;
    Device* TheDevice = nullptr; // the device made on it; there is one per adapter
};

std::vector<Adapter> MakeAdapters(const std::vector<Sim::AdapterKind>& kinds);

// DXGI's adapter objects implement this, so that D3D12CreateDevice knows which adapter it was given.
class AdapterSource {
public:
    virtual ~AdapterSource() = default;
    virtual Adapter& PhysicalAdapter() const = 0;
};

} // namespace D3D12
