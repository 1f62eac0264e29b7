// An entry point's signature: its parameters and its result flattened into elements (struct
// members in order), each with a semantic, numbered 0, 1, 2 ... as registers.
#include "Simulator/Hlsl/Compiler/Lowerer.h"

#include <algorithm>
#include <cctype>

namespace Hlsl {
namespace {

// SV_Target0 to SV_Target7: the render targets a pixel shader may write.
constexpr uint32_t RenderTargetCount = 8;
// The most digits a semantic index may have.
constexpr size_t MaxSemanticIndexDigits = 6;

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(uint8_t(x)) == std::tolower(uint8_t(y));
           });
}

} // namespace

void Lowerer::FlattenSignature(const Type& type, const std::optional<SemanticName>& semantic, const std::string& path,
                               Location where, bool output, std::vector<SignatureElement>& elements)
{
    if (type.IsError())
        return;
    if (type.Form != TypeForm::Struct) {
        if (!semantic)
            Report.Error(where, "'" + path + "' has no semantic");
        else
            AddElement(type, *semantic, path, where, output, elements);
        return;
    }
    if (semantic)
        Report.Error(semantic->Where, "a semantic on a struct is not supported; put semantics on its members");
    for (const StructField& field : type.Struct->Fields)
        FlattenSignature(field.FieldType, field.Semantic, path + "." + std::string(field.Name), field.Where, output,
                         elements);
}

void Lowerer::AddElement(const Type& type, const SemanticName& semantic, const std::string& path, Location where,
                         bool output, std::vector<SignatureElement>& elements)
{
    if (type.Form == TypeForm::Matrix || !type.IsNumeric())
        return Report.Error(where, "'" + path + "' of type '" + ToString(type) + "' cannot be in a signature");
    if (type.Scalar != ScalarKind::Float)
        return Report.Error(where, "'" + path + "' must be of a float type to be in a signature");
    std::string_view name = semantic.Name;
    size_t digits = name.size();
    while (digits > 0 && std::isdigit(uint8_t(name[digits - 1])))
        --digits;
    SignatureElement e{std::string(name.substr(0, digits)), 0, uint32_t(elements.size()), type.Components(),
                       SystemValue::None};
    if (name.size() - digits > MaxSemanticIndexDigits)
        return Report.Error(semantic.Where, "semantic index of '" + std::string(name) + "' is too large");
    for (size_t i = digits; i < name.size(); ++i)
        e.SemanticIndex = e.SemanticIndex * 10 + uint32_t(name[i] - '0');
    if (EqualsIgnoringCase(e.SemanticName, "SV_Position") && e.SemanticIndex == 0)
        e.System = SystemValue::Position;
    else if (EqualsIgnoringCase(e.SemanticName, "SV_Target") && e.SemanticIndex < RenderTargetCount)
        e.System = SystemValue::Target;
    else if (e.SemanticName.size() >= 3 && EqualsIgnoringCase(e.SemanticName.substr(0, 3), "SV_"))
        return Report.Error(semantic.Where, "system value '" + std::string(name) + "' is not supported");

    bool pixel = ShaderStage == Stage::Pixel;
    if (e.System == SystemValue::Target && !(pixel && output))
        return Report.Error(semantic.Where, "SV_Target is only a pixel shader output");
    if (e.System == SystemValue::Position && !pixel && !output)
        return Report.Error(semantic.Where, "SV_Position is not supported as a vertex shader input");
    if (pixel && output && e.System != SystemValue::Target)
        return Report.Error(semantic.Where, "pixel shader outputs must be SV_Target, not '" + std::string(name) + "'");
    for (const SignatureElement& other : elements) {
        if (EqualsIgnoringCase(other.SemanticName, e.SemanticName) && other.SemanticIndex == e.SemanticIndex)
            return Report.Error(semantic.Where, "semantic '" + std::string(name) + "' is used twice");
    }
    if (elements.size() >= MaxSignatureElements)
        return Report.Error(semantic.Where,
                            "a signature has at most " + std::to_string(MaxSignatureElements) + " elements");
    elements.push_back(e);
}

std::vector<uint32_t> Lowerer::BindInputs(const std::vector<SignatureElement>& elements, size_t& next,
                                          uint32_t components)
{
    std::vector<uint32_t> slots;
    while (slots.size() < components) {
        const SignatureElement& e = elements.at(next++);
        for (uint32_t c = 0; c < e.ComponentCount; ++c)
            slots.push_back(MakeOperand(Space::Input, e.Register * 4 + c));
    }
    return slots;
}

void Lowerer::WriteOutputs(const std::vector<SignatureElement>& elements, const Value& result)
{
    size_t component = 0;
    for (const SignatureElement& e : elements) {
        for (uint32_t c = 0; c < 4; ++c) {
            uint32_t value = c < e.ComponentCount ? result.Slots.at(component + c) : Out->Float(0.0f);
            Out->Output(e.Register * 4 + c, value);
        }
        component += e.ComponentCount;
    }
}

}
