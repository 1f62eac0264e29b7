#pragma once
// The parsed program, as written: names are views into the source text, types are still names.
#include "Simulator/Hlsl/Compiler/Diagnostics.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace Hlsl {

struct TypeName {
    Location Where;
    std::string_view Name;        // "float4", "Texture2D", a struct's name ...
    std::string_view TemplateArg; // "float4" in Texture2D<float4>; empty when none
};

enum class ExprKind : uint8_t {
    IntLiteral,
    FloatLiteral,
    BoolLiteral,
    Name,       // Text: the identifier
    Member,     // Operands[0].Text: a struct field or a swizzle
    Call,       // Text(Operands...): a constructor, an intrinsic or a function
    MethodCall, // Operands[0].Text(Operands[1...])
    Unary,      // Text Operands[0]
    Binary,     // Operands[0] Text Operands[1]
    Cast,       // (Type) Operands[0]
};

struct Expr {
    ExprKind Kind = ExprKind::Name;
    Location Where;
    std::string_view Text;
    TypeName Type; // Cast
    std::vector<std::unique_ptr<Expr>> Operands;
    int Depth = 1; // of this tree, bounded by the parser
    uint32_t IntValue = 0;
    bool Unsigned = false;
    bool BoolValue = false;
    float FloatValue = 0.0f;
};
using ExprPtr = std::unique_ptr<Expr>;

struct Declarator {
    Location Where;
    std::string_view Name;
    ExprPtr Init; // may be null
};

enum class StmtKind : uint8_t { Block, Declaration, Assignment, Expression, If, Return, Empty };

struct Stmt {
    StmtKind Kind = StmtKind::Empty;
    Location Where;
    std::vector<std::unique_ptr<Stmt>> Body; // Block: its statements; If: then and maybe else
    bool Const = false;                      // Declaration
    TypeName Type;                           // Declaration
    std::vector<Declarator> Declarators;     // Declaration
    std::string_view Operator;               // Assignment: "=", "+=", ...
    ExprPtr Target;                          // Assignment
    ExprPtr Value;                           // Assignment, Expression, If (condition), Return (may be null)
};
using StmtPtr = std::unique_ptr<Stmt>;

struct SemanticName {
    Location Where;
    std::string_view Name;
};

struct RegisterBinding {
    Location Where;
    char Class = 0; // 'b', 't' or 's'
    uint32_t Index = 0;
    uint32_t Space = 0;
};

struct FieldDecl {
    Location Where;
    TypeName Type;
    std::string_view Name;
    std::optional<SemanticName> Semantic;
    bool RowMajor = false; // constant buffer members only
};

struct StructDecl {
    Location Where;
    std::string_view Name;
    std::vector<FieldDecl> Fields;
};

struct ConstantBufferDecl {
    Location Where;
    std::string_view Name;
    std::optional<RegisterBinding> Register;
    std::vector<FieldDecl> Fields;
};

struct ResourceDecl {
    Location Where;
    TypeName Type; // Texture2D or SamplerState
    std::string_view Name;
    std::optional<RegisterBinding> Register;
};

struct ParamDecl {
    Location Where;
    TypeName Type;
    std::string_view Name;
    std::optional<SemanticName> Semantic;
};

struct FunctionDecl {
    Location Where;
    TypeName ReturnType;
    std::string_view Name;
    std::vector<ParamDecl> Params;
    std::optional<SemanticName> ReturnSemantic;
    StmtPtr Body;
};

// Every declaration of the file in the order written; a name is usable only after its declaration.
struct TranslationUnit {
    std::vector<StructDecl> Structs;
    std::vector<ConstantBufferDecl> ConstantBuffers;
    std::vector<ResourceDecl> Resources;
    std::vector<FunctionDecl> Functions;
};

}
