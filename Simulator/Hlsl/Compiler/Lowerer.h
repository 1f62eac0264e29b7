#pragma once
// Lowering: type checking and code generation in one walk over the syntax tree. Functions are
// inlined at their calls; `if` evaluates both sides under per-lane masks, a store inside a
// branch keeping the old value in the lanes the branch does not run. Values are lists of
// operands, one per component, and variables are rebound on every store, so no value ever
// changes once made.
#include "Simulator/Hlsl/Compiler/Emitter.h"
#include "Simulator/Hlsl/Compiler/Types.h"

#include <deque>
#include <map>
#include <optional>
#include <unordered_map>

namespace Hlsl {

constexpr int MaxInlineDepth = 8;
constexpr uint32_t MaxStructComponents = 1024;
// Bounds the work of lowering an entry point, which inlining multiplies even where constant
// folding leaves no code behind.
constexpr uint32_t MaxLoweringSteps = 1u << 19;

struct Value {
    Type T;
    std::vector<uint32_t> Slots; // one operand per component
    uint32_t Resource = 0;       // textures and samplers: index in the resource table

    static Value Error() { return {}; }
    bool IsError() const { return T.IsError(); }
};

struct ResourceInfo {
    ResourceKind Kind = ResourceKind::ConstantBuffer;
    std::string_view Name;
    std::optional<RegisterBinding> Register;
    uint32_t Bytes = 0; // constant buffers: declared size rounded up to 16
};

struct ConstantMember {
    uint32_t Resource = 0;
    uint32_t Offset = 0; // bytes
    Type T;
    bool RowMajor = false;
    Location Where;
};

struct Variable {
    std::string_view Name;
    Type T;
    std::vector<uint32_t> Slots;
    bool Const = false;
    std::optional<uint32_t> DeclaredUnder; // the lane mask in force where it was declared
};

// Part of a variable that a statement stores to: some of its components.
struct Place {
    Variable* Var = nullptr;
    Type T;
    std::vector<uint32_t> Components;
};

// The variables declared in one block, found by name in constant time.
struct Scope {
    std::deque<Variable> Variables;                      // a deque: a Variable* stays valid while its scope lives
    std::unordered_map<std::string_view, size_t> ByName; // index in Variables
};

struct FunctionState {
    const FunctionDecl* Decl = nullptr;
    size_t Index = 0;
    Type ReturnType;
    std::vector<uint32_t> ReturnSlots;
    bool ReturnWritten = false;
    std::optional<uint32_t> ReturnedMask; // lanes that have returned
};

// What lowering the entry point produced, before optimisation.
struct LoweredEntry {
    Location Where; // of the entry point's declaration
    std::vector<SignatureElement> Inputs;
    std::vector<SignatureElement> Outputs;
};

class Lowerer {
public:
    Lowerer(const TranslationUnit& unit, Stage stage, Diagnostics& diagnostics);

    // Declares the globals and type-checks every function body.
    void CheckProgram();
    // Generates the entry point's code into `out`; run only when CheckProgram found no error.
    LoweredEntry LowerEntry(std::string_view name, Emitter& out);

    const std::vector<ResourceInfo>& ResourceTable() const { return ResourcesTable; }

private:
    // LowerProgram.cpp: globals and drivers
    void DeclareStructs();
    void DeclareConstantBuffers();
    void DeclareResources();
    void DeclareFunctions();
    void DeclareGlobalName(std::string_view name, Location where);
    void CheckRegisterClass(const std::optional<RegisterBinding>& binding, char wanted, std::string_view name);
    void CheckFunction(size_t index);
    Type ResolveType(const TypeName& name, bool allowResources = false);
    const StructType* FindStruct(std::string_view name, Location use) const;
    static bool AlwaysReturns(const Stmt& stmt);

    // LowerSignature.cpp: the entry point's inputs and outputs
    void FlattenSignature(const Type& type, const std::optional<SemanticName>& semantic, const std::string& path,
                          Location where, bool output, std::vector<SignatureElement>& elements);
    void AddElement(const Type& type, const SemanticName& semantic, const std::string& path, Location where,
                    bool output, std::vector<SignatureElement>& elements);
    // The input operands of the elements from `next` on that make up `components` components.
    std::vector<uint32_t> BindInputs(const std::vector<SignatureElement>& elements, size_t& next, uint32_t components);
    void WriteOutputs(const std::vector<SignatureElement>& elements, const Value& result);

    // LowerStatements.cpp
    void LowerStatement(const Stmt& stmt);
    void LowerBlock(const Stmt& stmt);
    void LowerDeclaration(const Stmt& stmt);
    void LowerAssignment(const Stmt& stmt);
    void LowerIf(const Stmt& stmt);
    void LowerReturn(const Stmt& stmt);
    void Store(const Place& place, const Value& value, Location where);
    uint32_t Masked(uint32_t mask, uint32_t a, uint32_t b);
    std::optional<uint32_t> AndMask(std::optional<uint32_t> outer, uint32_t inner);
    void PushScope() { Scopes.emplace_back(); }
    void PopScope() { Scopes.pop_back(); }
    Variable* FindVariable(std::string_view name);
    Variable& Declare(std::string_view name, Location where, Type type, std::vector<uint32_t> slots, bool isConst);

    // LowerExpressions.cpp
    Value LowerExpr(const Expr& e);
    Value LowerName(const Expr& e);
    Value LowerMember(const Expr& e);
    Value LowerUnary(const Expr& e);
    Value LowerBinary(const Expr& e);
    Value Binary(std::string_view op, const Value& left, const Value& right, Location where);
    Value Arithmetic(std::string_view op, const Value& left, const Value& right, Location where);
    Value Comparison(std::string_view op, const Value& left, const Value& right, Location where);
    Value Logical(std::string_view op, const Value& left, const Value& right, Location where);
    void WarnTruncation(Location where, bool matrix);
    std::optional<Type> CommonType(const Value& left, const Value& right, std::string_view op, Location where);
    Value Convert(const Value& value, const Type& target, Location where, bool explicitCast = false);
    Value ConvertScalars(const Value& value, ScalarKind kind);
    Value ReshapeTo(const Value& value, const Type& target, Location where, bool explicitCast);
    Value ReadConstantMember(const ConstantMember& member);
    std::optional<std::vector<uint32_t>> Swizzle(std::string_view name, const Type& type, Location where);
    std::optional<Place> ResolvePlace(const Expr& e);
    Value Read(const Place& place) const;
    Value MakeValue(const Type& type, std::vector<uint32_t> slots) const { return {type, std::move(slots)}; }
    Value Splat(const Type& type, uint32_t slot) const;
    Value Map(const Value& v, Opcode op);
    Value Map2(const Value& a, const Value& b, Opcode op);

    // LowerCalls.cpp
    Value LowerCall(const Expr& e);
    Value LowerMethodCall(const Expr& e);
    Value Construct(const Type& type, const Expr& e, std::vector<Value>& args);
    Value Intrinsic(const Expr& e, std::vector<Value>& args, bool& known);
    Value CallFunction(size_t index, const Expr& e, std::vector<Value>& args);
    Value InlineBody(size_t index, std::vector<Value> params);
    Value Dot(const Value& a, const Value& b, Location where);
    Value Mul(const Value& a, const Value& b, Location where);
    std::optional<Type> IntrinsicType(const Expr& e, std::vector<Value>& args, bool floatOnly);

    const TranslationUnit& Unit;
    const Stage ShaderStage;
    Diagnostics& Report;

    std::deque<StructType> Structs;
    std::map<std::string_view, std::pair<const StructType*, Location>> StructByName;
    std::vector<ResourceInfo> ResourcesTable;
    std::map<std::string_view, ConstantMember> ConstantMembers;
    std::map<std::string_view, uint32_t> ResourceByName;
    std::map<std::string_view, size_t> FunctionByName;
    std::vector<std::vector<Type>> ParamTypes; // by function index
    std::vector<Type> ReturnTypes;
    std::map<std::string_view, Location> GlobalNames;

    Emitter* Out = nullptr;
    bool CheckOnly = true;
    std::deque<Scope> Scopes; // a deque: pushing a scope moves none of the others
    std::vector<FunctionState*> CallStack;
    std::optional<uint32_t> Active; // the lanes running the current statement; none: all
    uint32_t LoweringSteps = 0;
};

bool operator<(Location a, Location b);

// The float, signed or unsigned form of an operation, for operands of `kind` (bool counts as int).
inline Opcode ByKind(ScalarKind kind, Opcode forFloat, Opcode forInt, Opcode forUint)
{
    return kind == ScalarKind::Float ? forFloat : kind == ScalarKind::Uint ? forUint : forInt;
}

}
