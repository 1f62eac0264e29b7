// What a root signature gives the shaders: its parameters (root constant-buffer views and tables
// of shader-resource views), its static samplers and its flags. It is read from the program's
// description, checked, and carried in the serialised blob; a root signature object holds one.
#pragma once

#include <d3d12.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace D3D12 {

struct TableRange {
    UINT Count = 0;        // shader-resource views
    UINT BaseRegister = 0; // t registers BaseRegister .. BaseRegister + Count - 1
    UINT Space = 0;
    UINT Offset = 0; // descriptors from the table's start, APPEND resolved
    UINT Flags = 0;  // D3D12_DESCRIPTOR_RANGE_FLAGS
};

struct RootParameter {
    D3D12_ROOT_PARAMETER_TYPE Type = D3D12_ROOT_PARAMETER_TYPE_CBV;
    D3D12_SHADER_VISIBILITY Visibility = D3D12_SHADER_VISIBILITY_ALL;
    UINT Register = 0; // a root constant-buffer view's b register and space
    UINT Space = 0;
    UINT DescriptorFlags = 0;       // a root constant-buffer view's D3D12_ROOT_DESCRIPTOR_FLAGS
    std::vector<TableRange> Ranges; // a descriptor table's
    UINT TableSize = 0;             // descriptors from the table's start that its ranges reach
};

struct StaticSampler {
    UINT Register = 0;
    UINT Space = 0;
    D3D12_SHADER_VISIBILITY Visibility = D3D12_SHADER_VISIBILITY_ALL;
};

struct RootLayout {
    std::vector<RootParameter> Parameters;
    std::vector<StaticSampler> Samplers; // each point-sampling and clamping
    D3D12_ROOT_SIGNATURE_FLAGS Flags = D3D12_ROOT_SIGNATURE_FLAG_NONE;
};

// Version 1.1's promises that the simulator holds the program to: the constants of a root view
// flagged DATA_STATIC do not change from when a list sets them until the GPU has finished the
// list, and the descriptors of a range without DESCRIPTORS_VOLATILE are not rewritten after a list
// sets the table until the GPU has finished it.
bool StaticData(const RootParameter& parameter);
bool StaticDescriptors(const TableRange& range);

// The layout a version 1.1 description asks for, or, for a description Direct3D 12 rejects,
// nothing and `error` saying why. What the simulator does not implement stops the run.
std::optional<RootLayout> ReadRootDescription(const D3D12_ROOT_SIGNATURE_DESC1& desc, std::string& error);

// What Direct3D 12 rejects in a layout, or nothing: too many root values, unknown flags, a register
// given twice to one stage.
std::optional<std::string> LayoutProblem(const RootLayout& layout);

// The blob's bytes, and back; a blob that is not one of the serialiser's gives nothing.
std::vector<uint8_t> EncodeRootLayout(const RootLayout& layout);
std::optional<RootLayout> DecodeRootLayout(std::span<const uint8_t> bytes);

} // namespace D3D12
