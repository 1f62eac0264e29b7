#pragma once
// The types the compiler reasons about. A value of any type is a flat list of 32-bit components:
// a vector's in order, a matrix's row after row, a struct's fields one after another.
#include "Simulator/Hlsl/Compiler/SyntaxTree.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Hlsl {

enum class ScalarKind : uint8_t { Bool, Int, Uint, Float }; // in order of promotion
enum class TypeForm : uint8_t { Error, Void, Scalar, Vector, Matrix, Struct, Texture, Sampler };

struct StructType;

struct Type {
    TypeForm Form = TypeForm::Error;
    ScalarKind Scalar = ScalarKind::Float;
    uint8_t Rows = 1;    // matrices
    uint8_t Columns = 1; // vectors and matrices
    const StructType* Struct = nullptr;

    static Type Error() { return {}; }
    static Type Void() { return {TypeForm::Void}; }
    static Type Of(ScalarKind scalar, int columns = 0, int rows = 0); // 0 columns: scalar

    bool IsError() const { return Form == TypeForm::Error; }
    bool IsNumeric() const { return Form == TypeForm::Scalar || Form == TypeForm::Vector || Form == TypeForm::Matrix; }
    uint32_t Components() const;
    bool operator==(const Type& other) const;
};

struct StructField {
    Location Where;
    std::string_view Name;
    Type FieldType;
    uint32_t Offset = 0; // of its first component within the struct
    std::optional<SemanticName> Semantic;
};

struct StructType {
    std::string_view Name;
    std::vector<StructField> Fields;
    uint32_t Components = 0;
};

std::string ToString(const Type& type);
// The numeric types and void by name; nullopt for any other name.
std::optional<Type> BuiltinType(std::string_view name);
// Names of types that exist in HLSL but not in this subset, to say so instead of "unknown type".
bool IsUnsupportedTypeName(std::string_view name);

}
