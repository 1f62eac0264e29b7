#include "Simulator/D3D12/PipelineLinkage.h"

#include "Simulator/Machine/Fatal.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <string_view>

namespace D3D12 {

namespace {

constexpr UINT AppendAligned = 0xFFFFFFFF;

const char* StageName(Hlsl::Stage stage)
{
    return stage == Hlsl::Stage::Vertex ? "vertex" : "pixel";
}

bool SameSemantic(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string RegisterText(const Hlsl::ResourceBinding& binding)
{
    char name = binding.Kind == Hlsl::ResourceKind::ConstantBuffer ? 'b'
                : binding.Kind == Hlsl::ResourceKind::Texture      ? 't'
                                                                   : 's';
    return name + std::to_string(binding.Register) + " (space " + std::to_string(binding.Space) + ", '" + binding.Name +
           "')";
}

std::string SemanticText(const Hlsl::SignatureElement& element)
{
    return "'" + element.SemanticName + "' (index " + std::to_string(element.SemanticIndex) + ")";
}

// Where the root signature gives `binding` to `stage`, when it does.
std::optional<ShaderBinding> Find(const RootLayout& layout, Hlsl::Stage stage, const Hlsl::ResourceBinding& binding)
{
    bool vertex = stage == Hlsl::Stage::Vertex;
    auto denied = vertex ? D3D12_ROOT_SIGNATURE_FLAG_DENY_VERTEX_SHADER_ROOT_ACCESS
                         : D3D12_ROOT_SIGNATURE_FLAG_DENY_PIXEL_SHADER_ROOT_ACCESS;
    if (layout.Flags & denied)
        return std::nullopt;
    auto visible = [vertex](D3D12_SHADER_VISIBILITY visibility) {
        return visibility == D3D12_SHADER_VISIBILITY_ALL ||
               visibility == (vertex ? D3D12_SHADER_VISIBILITY_VERTEX : D3D12_SHADER_VISIBILITY_PIXEL);
    };
    ShaderBinding found{binding.Kind, binding.Register, binding.Space, 0, 0};
    for (uint32_t i = 0; i < layout.Parameters.size(); ++i) {
        const RootParameter& parameter = layout.Parameters[i];
        if (!visible(parameter.Visibility))
            continue;
        found.Parameter = i;
        if (binding.Kind == Hlsl::ResourceKind::ConstantBuffer && parameter.Type == D3D12_ROOT_PARAMETER_TYPE_CBV &&
            parameter.Register == binding.Register && parameter.Space == binding.Space)
            return found;
        for (const TableRange& range : parameter.Ranges) {
            if (binding.Kind == Hlsl::ResourceKind::Texture && range.Space == binding.Space &&
                binding.Register >= range.BaseRegister && binding.Register - range.BaseRegister < range.Count) {
                found.TableOffset = range.Offset + binding.Register - range.BaseRegister;
                return found;
            }
        }
    }
    for (const StaticSampler& sampler : layout.Samplers)
        if (binding.Kind == Hlsl::ResourceKind::Sampler && visible(sampler.Visibility) &&
            sampler.Register == binding.Register && sampler.Space == binding.Space)
            return ShaderBinding{binding.Kind, binding.Register, binding.Space, 0, 0};
    return std::nullopt;
}

Gpu::AttributeFormat AttributeFormat(const char* call, DXGI_FORMAT format)
{
    switch (format) {
    case DXGI_FORMAT_R32G32_FLOAT:
        return Gpu::AttributeFormat::R32G32Float;
    case DXGI_FORMAT_R32G32B32_FLOAT:
        return Gpu::AttributeFormat::R32G32B32Float;
    case DXGI_FORMAT_R32G32B32A32_FLOAT:
        return Gpu::AttributeFormat::R32G32B32A32Float;
    default:
        Sim::Unsupported(call, "input element format " + std::to_string(format));
    }
}

void CheckElement(const char* call, const D3D12_INPUT_ELEMENT_DESC& element)
{
    if (!element.SemanticName)
        Sim::Unsupported(call, "an input element without a semantic name");
    if (element.InputSlot != 0)
        Sim::Unsupported(call, "input slot " + std::to_string(element.InputSlot) + " (only slot 0)");
    if (element.InputSlotClass != D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA || element.InstanceDataStepRate != 0)
        Sim::Unsupported(call, "per-instance input data");
    if (element.AlignedByteOffset == AppendAligned)
        Sim::Unsupported(call, "an appended input element offset (only explicit offsets)");
}

uint32_t RegisterCount(const std::vector<Hlsl::SignatureElement>& elements)
{
    uint32_t count = 0;
    for (const Hlsl::SignatureElement& element : elements)
        count = std::max(count, element.Register + 1);
    return count;
}

} // namespace

std::string BindStage(const RootLayout& layout, const Hlsl::Reflection& reflection,
                      std::vector<ShaderBinding>& bindings)
{
    for (const Hlsl::ResourceBinding& binding : reflection.Bindings) {
        std::optional<ShaderBinding> found = Find(layout, reflection.ShaderStage, binding);
        if (!found)
            return std::string("the ") + StageName(reflection.ShaderStage) + " shader reads " + RegisterText(binding) +
                   ", which the root signature does not give to the " + StageName(reflection.ShaderStage) + " stage";
        bindings.push_back(*found);
    }
    return "";
}

std::string FeedVertexInputs(const char* call, const D3D12_INPUT_LAYOUT_DESC& layout, const Hlsl::Reflection& vertex,
                             Gpu::DrawState& draw)
{
    if (layout.NumElements > 0 && !layout.pInputElementDescs)
        Sim::Unsupported(call, "a null array of input elements");
    std::span<const D3D12_INPUT_ELEMENT_DESC> elements(layout.pInputElementDescs, layout.NumElements);
    std::set<std::pair<std::string, UINT>> named;
    for (const D3D12_INPUT_ELEMENT_DESC& element : elements) {
        CheckElement(call, element);
        std::string name = element.SemanticName;
        std::transform(name.begin(), name.end(), name.begin(),
                       [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
        if (!named.insert({name, element.SemanticIndex}).second)
            return std::string("the input layout has two elements for '") + element.SemanticName + "' (index " +
                   std::to_string(element.SemanticIndex) + ")";
    }
    for (const Hlsl::SignatureElement& input : vertex.Inputs) {
        auto element = std::find_if(elements.begin(), elements.end(), [&](const D3D12_INPUT_ELEMENT_DESC& e) {
            return SameSemantic(e.SemanticName, input.SemanticName) && e.SemanticIndex == input.SemanticIndex;
        });
        if (element == elements.end())
            return "the vertex shader's input " + SemanticText(input) + " has no element in the input layout";
        draw.Attributes.push_back(
            Gpu::VertexAttribute{input.Register, element->AlignedByteOffset, AttributeFormat(call, element->Format)});
    }
    draw.VertexInputCount = RegisterCount(vertex.Inputs);
    return "";
}

// The two stages share one array of registers: the vertex shader writes its outputs into it and
// the pixel shader reads its inputs from the same places, so each input must sit in the register
// of the output of its semantic and read no component that the output leaves unwritten. A pixel
// shader may leave off outputs at the end but not before an input it reads, since that moves the
// inputs after it down. The subset has no value the rasterizer generates for the pixel shader on
// its own, so every input, SV_Position as well, links to an output.
std::string LinkStages(const Hlsl::Reflection& vertex, const Hlsl::Reflection& pixel, Gpu::DrawState& draw)
{
    auto position = std::find_if(vertex.Outputs.begin(), vertex.Outputs.end(), [](const Hlsl::SignatureElement& e) {
        return e.System == Hlsl::SystemValue::Position;
    });
    if (position == vertex.Outputs.end())
        return "the vertex shader writes no SV_Position";
    draw.VertexOutputCount = RegisterCount(vertex.Outputs);
    draw.PositionOutput = position->Register;
    draw.PixelInputSource.assign(RegisterCount(pixel.Inputs), Gpu::FromPosition);
    for (const Hlsl::SignatureElement& input : pixel.Inputs) {
        auto source = std::find_if(vertex.Outputs.begin(), vertex.Outputs.end(), [&](const Hlsl::SignatureElement& e) {
            return SameSemantic(e.SemanticName, input.SemanticName) && e.SemanticIndex == input.SemanticIndex;
        });
        if (source == vertex.Outputs.end())
            return "the pixel shader's input " + SemanticText(input) + " is not written by the vertex shader";
        if (source->Register != input.Register)
            return "the pixel shader reads " + SemanticText(input) + " from input register " +
                   std::to_string(input.Register) + ", but the vertex shader writes it to output register " +
                   std::to_string(source->Register) +
                   ": the pixel shader's inputs must take the vertex shader's output registers in their order, "
                   "leaving off outputs only at the end";
        if (input.ComponentCount > source->ComponentCount)
            return "the pixel shader reads " + std::to_string(input.ComponentCount) + " components of " +
                   SemanticText(input) + ", of which the vertex shader writes " +
                   std::to_string(source->ComponentCount);
        if (input.System != Hlsl::SystemValue::Position)
            draw.PixelInputSource[input.Register] = static_cast<int>(source->Register);
    }
    auto target = std::find_if(pixel.Outputs.begin(), pixel.Outputs.end(), [](const Hlsl::SignatureElement& e) {
        return e.System == Hlsl::SystemValue::Target && e.SemanticIndex == 0;
    });
    if (target == pixel.Outputs.end())
        return "the pixel shader writes no SV_Target0";
    draw.PixelOutputCount = RegisterCount(pixel.Outputs);
    draw.ColorOutput = target->Register;
    return "";
}

} // namespace D3D12
