// A root signature: the layout its blob carried, which pipelines are checked against and which
// command lists bind their root arguments by.
#pragma once

#include "Simulator/Com/ComObject.h"
#include "Simulator/D3D12/RootLayout.h"

#include <d3d12.h>

namespace D3D12 {

class RootSignature final : public Com::ComObject<ID3D12RootSignature, ID3D12DeviceChild, ID3D12Object, IUnknown> {
public:
    static constexpr const char* Kind = "ID3D12RootSignature";

    RootSignature(std::string name, RootLayout layout) : ComObject(std::move(name)), Layout(std::move(layout)) {}

    const RootLayout Layout;
};

} // namespace D3D12
