#include "Simulator/Hlsl/Compiler/Types.h"

#include <array>

namespace Hlsl {

Type Type::Of(ScalarKind scalar, int columns, int rows)
{
    Type type;
    type.Scalar = scalar;
    type.Form = rows > 0 ? TypeForm::Matrix : columns > 0 ? TypeForm::Vector : TypeForm::Scalar;
    type.Rows = uint8_t(rows > 0 ? rows : 1);
    type.Columns = uint8_t(columns > 0 ? columns : 1);
    return type;
}

uint32_t Type::Components() const
{
    switch (Form) {
    case TypeForm::Scalar:
    case TypeForm::Vector:
    case TypeForm::Matrix:
        return uint32_t(Rows) * Columns;
    case TypeForm::Struct:
        return Struct->Components;
    default:
        return 0;
    }
}

bool Type::operator==(const Type& other) const
{
    return Form == other.Form && Scalar == other.Scalar && Rows == other.Rows && Columns == other.Columns &&
           Struct == other.Struct;
}

namespace {

constexpr std::array<std::string_view, 4> ScalarNames = {"bool", "int", "uint", "float"};

} // namespace

std::string ToString(const Type& type)
{
    std::string scalar(ScalarNames[size_t(type.Scalar)]);
    switch (type.Form) {
    case TypeForm::Error:
        return "<error>";
    case TypeForm::Void:
        return "void";
    case TypeForm::Scalar:
        return scalar;
    case TypeForm::Vector:
        return scalar + std::to_string(type.Columns);
    case TypeForm::Matrix:
        return scalar + std::to_string(type.Rows) + "x" + std::to_string(type.Columns);
    case TypeForm::Struct:
        return std::string(type.Struct->Name);
    case TypeForm::Texture:
        return "Texture2D";
    case TypeForm::Sampler:
        return "SamplerState";
    }
    return "<error>";
}

std::optional<Type> BuiltinType(std::string_view name)
{
    if (name == "void")
        return Type::Void();
    for (size_t kind = 0; kind < ScalarNames.size(); ++kind) {
        if (!name.starts_with(ScalarNames[kind]))
            continue;
        std::string_view rest = name.substr(ScalarNames[kind].size());
        auto dimension = [](char c) { return c >= '1' && c <= '4' ? c - '0' : 0; };
        ScalarKind scalar = ScalarKind(kind);
        if (rest.empty())
            return Type::Of(scalar);
        if (rest.size() == 1 && dimension(rest[0]))
            return Type::Of(scalar, dimension(rest[0]));
        if (rest.size() == 3 && rest[1] == 'x' && scalar == ScalarKind::Float && dimension(rest[0]) >= 2 &&
            dimension(rest[2]) >= 2)
            return Type::Of(scalar, dimension(rest[2]), dimension(rest[0]));
    }
    return std::nullopt;
}

bool IsUnsupportedTypeName(std::string_view name)
{
    // clang-format off
    constexpr std::array<std::string_view, 32> names = {
        "half", "double", "dword", "min16float", "min10float", "min16int", "min12int", "min16uint",
        "vector", "matrix", "string", "Buffer", "Texture1D", "Texture1DArray", "Texture2DArray",
        "Texture2DMS", "Texture2DMSArray", "Texture3D", "TextureCube", "TextureCubeArray",
        "RWTexture1D", "RWTexture2D", "RWTexture3D", "RWBuffer", "StructuredBuffer",
        "RWStructuredBuffer", "ByteAddressBuffer", "RWByteAddressBuffer", "SamplerComparisonState",
        "ConstantBuffer", "AppendStructuredBuffer", "ConsumeStructuredBuffer"};
    // clang-format on
    for (std::string_view n : names) {
        if (n == name)
            return true;
    }
    // int2x2, bool3x3 ...: matrices of other than float.
    return name.size() > 3 && name[name.size() - 2] == 'x' && !BuiltinType(name) &&
           (name.starts_with("int") || name.starts_with("uint") || name.starts_with("bool") ||
            name.starts_with("float"));
}

}
