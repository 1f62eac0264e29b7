#include "Simulator/D3D12/RootLayout.h"

#include "Simulator/Machine/Fatal.h"

#include <algorithm>
#include <bit>

namespace D3D12 {

namespace {

constexpr const char* Call = "D3D12SerializeVersionedRootSignature";
// A root signature holds at most 64 32-bit values: a root descriptor takes two, a table one.
constexpr UINT MaxRootWords = 64;
constexpr UINT MaxRanges = 64;
constexpr UINT MaxStaticSamplers = 2032;
constexpr UINT KnownSignatureFlags = 0x7F;
constexpr UINT RangeDataFlags = D3D12_DESCRIPTOR_RANGE_FLAG_DATA_VOLATILE |
                                D3D12_DESCRIPTOR_RANGE_FLAG_DATA_STATIC_WHILE_SET_AT_EXECUTE |
                                D3D12_DESCRIPTOR_RANGE_FLAG_DATA_STATIC;
constexpr UINT RootDescriptorFlags = D3D12_ROOT_DESCRIPTOR_FLAG_DATA_VOLATILE |
                                     D3D12_ROOT_DESCRIPTOR_FLAG_DATA_STATIC_WHILE_SET_AT_EXECUTE |
                                     D3D12_ROOT_DESCRIPTOR_FLAG_DATA_STATIC;

bool KnownVisibility(D3D12_SHADER_VISIBILITY visibility)
{
    return visibility >= D3D12_SHADER_VISIBILITY_ALL && visibility <= D3D12_SHADER_VISIBILITY_PIXEL;
}

std::optional<std::string> RangeFlagsProblem(UINT flags)
{
    if (flags & ~(RangeDataFlags | D3D12_DESCRIPTOR_RANGE_FLAG_DESCRIPTORS_VOLATILE))
        return "unknown flags " + std::to_string(flags);
    if (std::popcount(flags & RangeDataFlags) > 1)
        return "more than one of the DATA flags";
    if ((flags & D3D12_DESCRIPTOR_RANGE_FLAG_DESCRIPTORS_VOLATILE) && (flags & D3D12_DESCRIPTOR_RANGE_FLAG_DATA_STATIC))
        return "DATA_STATIC with DESCRIPTORS_VOLATILE";
    return std::nullopt;
}

std::optional<std::string> ReadTable(const D3D12_ROOT_DESCRIPTOR_TABLE1& table, RootParameter& parameter)
{
    if (table.NumDescriptorRanges == 0)
        return "a descriptor table needs at least one range";
    if (table.NumDescriptorRanges > MaxRanges)
        return "a descriptor table of " + std::to_string(table.NumDescriptorRanges) + " ranges";
    if (!table.pDescriptorRanges)
        return "a null array of ranges";
    UINT64 end = 0;
    for (UINT i = 0; i < table.NumDescriptorRanges; ++i) {
        const D3D12_DESCRIPTOR_RANGE1& range = table.pDescriptorRanges[i];
        std::string where = "range " + std::to_string(i) + ": ";
        if (range.RangeType != D3D12_DESCRIPTOR_RANGE_TYPE_SRV)
            Sim::Unsupported(Call, "a descriptor range of type " + std::to_string(range.RangeType) +
                                       " (only shader-resource views)");
        if (range.NumDescriptors == UINT(-1))
            Sim::Unsupported(Call, "an unbounded descriptor range");
        if (range.NumDescriptors == 0)
            return where + "a range of no descriptors";
        if (std::optional<std::string> flags = RangeFlagsProblem(range.Flags))
            return where + *flags;
        UINT64 offset = range.OffsetInDescriptorsFromTableStart == D3D12_DESCRIPTOR_RANGE_OFFSET_APPEND
                            ? end
                            : range.OffsetInDescriptorsFromTableStart;
        end = std::max(end, offset + range.NumDescriptors);
        if (end > UINT(-1) || UINT64{range.BaseShaderRegister} + range.NumDescriptors > UINT(-1))
            return where + "registers or descriptors past the last one";
        parameter.Ranges.push_back(TableRange{range.NumDescriptors, range.BaseShaderRegister, range.RegisterSpace,
                                              static_cast<UINT>(offset), static_cast<UINT>(range.Flags)});
    }
    parameter.TableSize = static_cast<UINT>(end);
    return std::nullopt;
}

std::optional<std::string> ReadParameter(const D3D12_ROOT_PARAMETER1& in, RootParameter& out)
{
    if (!KnownVisibility(in.ShaderVisibility))
        return "unknown shader visibility " + std::to_string(in.ShaderVisibility);
    out.Type = in.ParameterType;
    out.Visibility = in.ShaderVisibility;
    switch (in.ParameterType) {
    case D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE:
        return ReadTable(in.DescriptorTable, out);
    case D3D12_ROOT_PARAMETER_TYPE_CBV:
        if ((in.Descriptor.Flags & ~RootDescriptorFlags) || std::popcount(UINT(in.Descriptor.Flags)) > 1)
            return "root descriptor flags " + std::to_string(in.Descriptor.Flags);
        out.Register = in.Descriptor.ShaderRegister;
        out.Space = in.Descriptor.RegisterSpace;
        out.DescriptorFlags = in.Descriptor.Flags;
        return std::nullopt;
    case D3D12_ROOT_PARAMETER_TYPE_32BIT_CONSTANTS:
    case D3D12_ROOT_PARAMETER_TYPE_SRV:
    case D3D12_ROOT_PARAMETER_TYPE_UAV:
        Sim::Unsupported(Call, "a root parameter of type " + std::to_string(in.ParameterType) +
                                   " (only root constant-buffer views and descriptor tables)");
    }
    return "unknown parameter type " + std::to_string(in.ParameterType);
}

std::optional<std::string> ReadSampler(const D3D12_STATIC_SAMPLER_DESC& in, StaticSampler& out)
{
    if (in.Filter != D3D12_FILTER_MIN_MAG_MIP_POINT)
        Sim::Unsupported(Call, "static sampler filter " + std::to_string(in.Filter) + " (only point sampling)");
    for (D3D12_TEXTURE_ADDRESS_MODE mode : {in.AddressU, in.AddressV, in.AddressW})
        if (mode != D3D12_TEXTURE_ADDRESS_MODE_CLAMP)
            Sim::Unsupported(Call, "static sampler address mode " + std::to_string(mode) + " (only clamping)");
    if (!KnownVisibility(in.ShaderVisibility))
        return "unknown shader visibility " + std::to_string(in.ShaderVisibility);
    out = StaticSampler{in.ShaderRegister, in.RegisterSpace, in.ShaderVisibility};
    return std::nullopt;
}

// One kind of register (b, t or s) that a parameter or sampler gives to some stages.
struct Claim {
    char Class;
    UINT Space;
    UINT64 First;
    UINT64 End;
    D3D12_SHADER_VISIBILITY Visibility;
};

std::vector<Claim> Claims(const RootLayout& layout)
{
    std::vector<Claim> claims;
    for (const RootParameter& parameter : layout.Parameters) {
        if (parameter.Type == D3D12_ROOT_PARAMETER_TYPE_CBV)
            claims.push_back(
                {'b', parameter.Space, parameter.Register, parameter.Register + UINT64{1}, parameter.Visibility});
        for (const TableRange& range : parameter.Ranges)
            claims.push_back(
                {'t', range.Space, range.BaseRegister, UINT64{range.BaseRegister} + range.Count, parameter.Visibility});
    }
    for (const StaticSampler& sampler : layout.Samplers)
        claims.push_back({'s', sampler.Space, sampler.Register, sampler.Register + UINT64{1}, sampler.Visibility});
    return claims;
}

bool Overlap(const Claim& a, const Claim& b)
{
    bool stages = a.Visibility == D3D12_SHADER_VISIBILITY_ALL || b.Visibility == D3D12_SHADER_VISIBILITY_ALL ||
                  a.Visibility == b.Visibility;
    return stages && a.Class == b.Class && a.Space == b.Space && a.First < b.End && b.First < a.End;
}

} // namespace

bool StaticData(const RootParameter& parameter)
{
    return parameter.DescriptorFlags & D3D12_ROOT_DESCRIPTOR_FLAG_DATA_STATIC;
}

bool StaticDescriptors(const TableRange& range)
{
    return !(range.Flags & D3D12_DESCRIPTOR_RANGE_FLAG_DESCRIPTORS_VOLATILE);
}

std::optional<std::string> LayoutProblem(const RootLayout& layout)
{
    UINT words = 0;
    for (const RootParameter& parameter : layout.Parameters)
        words += parameter.Type == D3D12_ROOT_PARAMETER_TYPE_CBV ? 2 : 1;
    if (words > MaxRootWords)
        return "the parameters take " + std::to_string(words) + " of the " + std::to_string(MaxRootWords) +
               " 32-bit root values";
    if (layout.Flags & ~KnownSignatureFlags)
        return "unknown root signature flags " + std::to_string(layout.Flags);
    std::vector<Claim> claims = Claims(layout);
    for (size_t i = 0; i < claims.size(); ++i)
        for (size_t j = i + 1; j < claims.size(); ++j)
            if (Overlap(claims[i], claims[j]))
                return std::string("register ") + claims[j].Class + std::to_string(claims[j].First) + ", space " +
                       std::to_string(claims[j].Space) + " is given twice to one stage";
    return std::nullopt;
}

std::optional<RootLayout> ReadRootDescription(const D3D12_ROOT_SIGNATURE_DESC1& desc, std::string& error)
{
    RootLayout layout;
    layout.Flags = desc.Flags;
    if ((desc.NumParameters > 0 && !desc.pParameters) || (desc.NumStaticSamplers > 0 && !desc.pStaticSamplers))
        error = "a null array of parameters or static samplers";
    else if (desc.NumParameters > MaxRootWords || desc.NumStaticSamplers > MaxStaticSamplers)
        error = std::to_string(desc.NumParameters) + " parameters and " + std::to_string(desc.NumStaticSamplers) +
                " static samplers are more than a root signature holds";
    layout.Parameters.resize(error.empty() ? desc.NumParameters : 0);
    for (UINT i = 0; i < layout.Parameters.size() && error.empty(); ++i)
        if (std::optional<std::string> problem = ReadParameter(desc.pParameters[i], layout.Parameters[i]))
            error = "root parameter " + std::to_string(i) + ": " + *problem;
    layout.Samplers.resize(error.empty() ? desc.NumStaticSamplers : 0);
    for (UINT i = 0; i < layout.Samplers.size() && error.empty(); ++i)
        if (std::optional<std::string> problem = ReadSampler(desc.pStaticSamplers[i], layout.Samplers[i]))
            error = "static sampler " + std::to_string(i) + ": " + *problem;
    if (error.empty())
        error = LayoutProblem(layout).value_or("");
    if (!error.empty())
        return std::nullopt;
    return layout;
}

} // namespace D3D12
