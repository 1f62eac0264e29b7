// The serialised root signature: the layout as 32-bit little-endian words after a magic word.
#include "Simulator/D3D12/RootLayout.h"

#include <bit>
#include <cstring>

namespace D3D12 {

namespace {

static_assert(std::endian::native == std::endian::little, "the blob's words are written in place");

constexpr uint32_t Magic = 0x53525050; // "PPRS"
constexpr uint32_t MaxCount = 4096;    // parameters, ranges or samplers: a larger count is garbage

class Writer {
public:
    void Word(uint32_t value)
    {
        size_t at = Bytes.size();
        Bytes.resize(at + 4);
        std::memcpy(Bytes.data() + at, &value, 4);
    }
    std::vector<uint8_t> Bytes;
};

class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : Bytes(bytes) {}
    uint32_t Word()
    {
        if (Bytes.size() - At < 4) {
            Failed = true;
            return 0;
        }
        uint32_t value;
        std::memcpy(&value, Bytes.data() + At, 4);
        At += 4;
        return value;
    }
    // A count of things to follow; 0 when it cannot be one.
    uint32_t Count()
    {
        uint32_t count = Word();
        Failed = Failed || count > MaxCount;
        return Failed ? 0 : count;
    }
    bool Done() const { return !Failed && At == Bytes.size(); }
    bool Failed = false;

private:
    std::span<const uint8_t> Bytes;
    size_t At = 0;
};

void WriteParameter(Writer& out, const RootParameter& parameter)
{
    out.Word(parameter.Type);
    out.Word(parameter.Visibility);
    out.Word(parameter.Register);
    out.Word(parameter.Space);
    out.Word(parameter.DescriptorFlags);
    out.Word(parameter.TableSize);
    out.Word(static_cast<uint32_t>(parameter.Ranges.size()));
    for (const TableRange& range : parameter.Ranges) {
        out.Word(range.Count);
        out.Word(range.BaseRegister);
        out.Word(range.Space);
        out.Word(range.Offset);
        out.Word(range.Flags);
    }
}

RootParameter ReadParameter(Reader& in)
{
    RootParameter parameter;
    parameter.Type = static_cast<D3D12_ROOT_PARAMETER_TYPE>(in.Word());
    parameter.Visibility = static_cast<D3D12_SHADER_VISIBILITY>(in.Word());
    parameter.Register = in.Word();
    parameter.Space = in.Word();
    parameter.DescriptorFlags = in.Word();
    parameter.TableSize = in.Word();
    parameter.Ranges.resize(in.Count());
    for (TableRange& range : parameter.Ranges)
        range = TableRange{in.Word(), in.Word(), in.Word(), in.Word(), in.Word()};
    return parameter;
}

// A decoded layout is one the serialiser could have written.
bool Plausible(const RootLayout& layout)
{
    for (const RootParameter& parameter : layout.Parameters) {
        bool table = parameter.Type == D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE;
        if ((!table && parameter.Type != D3D12_ROOT_PARAMETER_TYPE_CBV) || table == parameter.Ranges.empty() ||
            parameter.Visibility > D3D12_SHADER_VISIBILITY_PIXEL)
            return false;
        for (const TableRange& range : parameter.Ranges)
            if (range.Count == 0 || UINT64{range.Offset} + range.Count > parameter.TableSize)
                return false;
    }
    for (const StaticSampler& sampler : layout.Samplers)
        if (sampler.Visibility > D3D12_SHADER_VISIBILITY_PIXEL)
            return false;
    return !LayoutProblem(layout).has_value();
}

} // namespace

std::vector<uint8_t> EncodeRootLayout(const RootLayout& layout)
{
    Writer out;
    out.Word(Magic);
    out.Word(layout.Flags);
    out.Word(static_cast<uint32_t>(layout.Parameters.size()));
    for (const RootParameter& parameter : layout.Parameters)
        WriteParameter(out, parameter);
    out.Word(static_cast<uint32_t>(layout.Samplers.size()));
    for (const StaticSampler& sampler : layout.Samplers) {
        out.Word(sampler.Register);
        out.Word(sampler.Space);
        out.Word(sampler.Visibility);
    }
    return out.Bytes;
}

std::optional<RootLayout> DecodeRootLayout(std::span<const uint8_t> bytes)
{
    Reader in(bytes);
    if (in.Word() != Magic)
        return std::nullopt;
    RootLayout layout;
    layout.Flags = static_cast<D3D12_ROOT_SIGNATURE_FLAGS>(in.Word());
    layout.Parameters.resize(in.Count());
    for (RootParameter& parameter : layout.Parameters)
        parameter = ReadParameter(in);
    layout.Samplers.resize(in.Count());
    for (StaticSampler& sampler : layout.Samplers)
        sampler = StaticSampler{in.Word(), in.Word(), static_cast<D3D12_SHADER_VISIBILITY>(in.Word())};
    if (!in.Done() || !Plausible(layout))
        return std::nullopt;
    return layout;
}

} // namespace D3D12
