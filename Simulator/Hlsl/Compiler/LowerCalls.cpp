// Calls: constructors, intrinsics, the texture's Sample method, and the program's own functions,
// which are inlined at every call.
#include "Simulator/Hlsl/Compiler/Lowerer.h"

#include <algorithm>
#include <array>

namespace Hlsl {
namespace {

struct IntrinsicInfo {
    std::string_view Name;
    size_t Arity;
};
// The tables of names, laid out by hand.
// clang-format off
constexpr std::array<IntrinsicInfo, 15> Intrinsics = {{
    {"mul", 2}, {"dot", 2}, {"lerp", 3}, {"saturate", 1}, {"clamp", 3}, {"min", 2}, {"max", 2},
    {"abs", 1}, {"frac", 1}, {"floor", 1}, {"sqrt", 1}, {"sin", 1}, {"cos", 1}, {"normalize", 1},
    {"length", 1},
}};

// Intrinsics of HLSL that this subset leaves out, named in the error.
constexpr std::array<std::string_view, 46> OtherIntrinsics = {
    "pow", "exp", "exp2", "log", "log2", "log10", "rsqrt", "rcp", "tan", "asin", "acos", "atan",
    "atan2", "sinh", "cosh", "tanh", "sincos", "ceil", "round", "trunc", "fmod", "modf", "step",
    "smoothstep", "sign", "cross", "distance", "reflect", "refract", "faceforward", "transpose",
    "determinant", "ddx", "ddy", "fwidth", "clip", "any", "all", "isnan", "isinf", "asfloat",
    "asint", "asuint", "tex2D", "mad", "fma"};

constexpr std::array<std::string_view, 10> OtherTextureMethods = {
    "SampleLevel", "SampleGrad", "SampleBias", "SampleCmp", "SampleCmpLevelZero", "Load",
    "GetDimensions", "Gather", "CalculateLevelOfDetail", "Operator"};
// clang-format on

template <size_t N>
bool Contains(const std::array<std::string_view, N>& names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string Count(size_t n)
{
    return std::to_string(n) + (n == 1 ? " argument" : " arguments");
}

} // namespace

Value Lowerer::LowerCall(const Expr& e)
{
    std::vector<Value> args;
    for (const ExprPtr& operand : e.Operands)
        args.push_back(LowerExpr(*operand));
    if (std::any_of(args.begin(), args.end(), [](const Value& v) { return v.IsError(); }))
        return Value::Error();
    std::string name(e.Text);
    if (std::optional<Type> type = BuiltinType(e.Text); type && type->Form != TypeForm::Void)
        return Construct(*type, e, args);
    if (auto function = FunctionByName.find(e.Text); function != FunctionByName.end())
        return CallFunction(function->second, e, args);
    if (FindStruct(e.Text, e.Where)) {
        Report.Error(e.Where, "struct constructors are not supported; cast instead, as in (" + name + ")0");
        return Value::Error();
    }
    bool known = false;
    Value result = Intrinsic(e, args, known);
    if (known)
        return result;
    if (Contains(OtherIntrinsics, e.Text))
        Report.Error(e.Where, "intrinsic '" + name + "' is not supported");
    else
        Report.Error(e.Where, "unknown function '" + name + "'");
    return Value::Error();
}

Value Lowerer::Construct(const Type& type, const Expr& e, std::vector<Value>& args)
{
    std::vector<uint32_t> slots;
    for (size_t i = 0; i < args.size(); ++i) {
        if (!args[i].T.IsNumeric()) {
            Report.Error(e.Operands[i]->Where,
                         Quote(ToString(type)) + " cannot be constructed from '" + ToString(args[i].T) + "'");
            return Value::Error();
        }
        Value part = ConvertScalars(args[i], type.Scalar);
        slots.insert(slots.end(), part.Slots.begin(), part.Slots.end());
    }
    if (args.size() == 1 && args[0].T.Form == TypeForm::Scalar)
        return Splat(type, slots[0]);
    if (slots.size() != type.Components()) {
        Report.Error(e.Where, Quote(ToString(type)) + " needs " + std::to_string(type.Components()) +
                                  " components, not " + std::to_string(slots.size()));
        return Value::Error();
    }
    return MakeValue(type, slots);
}

std::optional<Type> Lowerer::IntrinsicType(const Expr& e, std::vector<Value>& args, bool floatOnly)
{
    Value common = args[0];
    for (size_t i = 1; i < args.size(); ++i) {
        std::optional<Type> type = CommonType(common, args[i], e.Text, e.Where);
        if (!type)
            return std::nullopt;
        common.T = *type;
    }
    if (!common.T.IsNumeric()) {
        Report.Error(e.Where, Quote(e.Text) + " cannot take '" + ToString(common.T) + "'");
        return std::nullopt;
    }
    if (floatOnly)
        common.T.Scalar = ScalarKind::Float;
    else if (common.T.Scalar == ScalarKind::Bool)
        common.T.Scalar = ScalarKind::Int;
    for (Value& arg : args)
        arg = Convert(arg, common.T, e.Where, true);
    return common.T;
}

Value Lowerer::Intrinsic(const Expr& e, std::vector<Value>& args, bool& known)
{
    auto info = std::find_if(Intrinsics.begin(), Intrinsics.end(),
                             [&](const IntrinsicInfo& i) { return i.Name == e.Text; });
    known = info != Intrinsics.end();
    if (!known)
        return Value::Error();
    std::string_view name = e.Text;
    if (args.size() != info->Arity) {
        Report.Error(e.Where, Quote(name) + " takes " + Count(info->Arity) + ", not " + std::to_string(args.size()));
        return Value::Error();
    }
    if (name == "mul")
        return Mul(args[0], args[1], e.Where);
    bool floatOnly = name != "min" && name != "max" && name != "clamp" && name != "abs" && name != "dot";
    std::optional<Type> type = IntrinsicType(e, args, floatOnly);
    if (!type)
        return Value::Error();
    ScalarKind kind = type->Scalar;
    auto pick = [kind](Opcode f, Opcode i, Opcode u) { return ByKind(kind, f, i, u); };
    if (name == "dot")
        return Dot(args[0], args[1], e.Where);
    if (name == "length")
        return Map(Dot(args[0], args[0], e.Where), Opcode::FSqrt);
    if (name == "normalize") {
        Value length = Map(Dot(args[0], args[0], e.Where), Opcode::FSqrt);
        return length.IsError() ? length : Map2(args[0], Splat(args[0].T, length.Slots[0]), Opcode::FDiv);
    }
    if (name == "lerp") // a + t * (b - a)
        return Map2(args[0], Map2(args[2], Map2(args[1], args[0], Opcode::FSub), Opcode::FMul), Opcode::FAdd);
    if (name == "min")
        return Map2(args[0], args[1], pick(Opcode::FMin, Opcode::IMin, Opcode::UMin));
    if (name == "max")
        return Map2(args[0], args[1], pick(Opcode::FMax, Opcode::IMax, Opcode::UMax));
    if (name == "clamp")
        return Map2(Map2(args[0], args[1], pick(Opcode::FMax, Opcode::IMax, Opcode::UMax)), args[2],
                    pick(Opcode::FMin, Opcode::IMin, Opcode::UMin));
    if (name == "abs")
        return kind == ScalarKind::Uint ? args[0] : Map(args[0], pick(Opcode::FAbs, Opcode::IAbs, Opcode::IAbs));
    constexpr std::pair<std::string_view, Opcode> unary[] = {{"saturate", Opcode::FSaturate}, {"frac", Opcode::FFrac},
                                                             {"floor", Opcode::FFloor},       {"sqrt", Opcode::FSqrt},
                                                             {"sin", Opcode::FSin},           {"cos", Opcode::FCos}};
    for (auto [n, op] : unary) {
        if (n == name)
            return Map(args[0], op);
    }
    return Value::Error(); // every name of the table is handled above
}

// The sum of a[i] * b[i], in order, as float or integer arithmetic.
static uint32_t SumOfProducts(Emitter& out, const std::vector<std::pair<uint32_t, uint32_t>>& terms, bool isFloat)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < terms.size(); ++i) {
        uint32_t product = out.Op(isFloat ? Opcode::FMul : Opcode::IMul, terms[i].first, terms[i].second);
        sum = i == 0 ? product : out.Op(isFloat ? Opcode::FAdd : Opcode::IAdd, sum, product);
    }
    return sum;
}

Value Lowerer::Dot(const Value& a, const Value& b, Location where)
{
    if (a.IsError() || b.IsError())
        return Value::Error();
    if (a.T.Form == TypeForm::Matrix || b.T.Form == TypeForm::Matrix) {
        Report.Error(where, "'dot' takes vectors, not '" + ToString(a.T.Form == TypeForm::Matrix ? a.T : b.T) + "'");
        return Value::Error();
    }
    std::vector<std::pair<uint32_t, uint32_t>> terms;
    for (size_t i = 0; i < a.Slots.size(); ++i)
        terms.emplace_back(a.Slots[i], b.Slots[i]);
    Type scalar = Type::Of(a.T.Scalar);
    return MakeValue(scalar, {SumOfProducts(*Out, terms, scalar.Scalar == ScalarKind::Float)});
}

Value Lowerer::Mul(const Value& a, const Value& b, Location where)
{
    if (!a.T.IsNumeric() || !b.T.IsNumeric()) {
        Report.Error(where, "'mul' cannot take '" + ToString(a.T.IsNumeric() ? b.T : a.T) + "'");
        return Value::Error();
    }
    if (a.T.Form == TypeForm::Scalar || b.T.Form == TypeForm::Scalar)
        return Arithmetic("*", a, b, where);
    ScalarKind kind = std::max({a.T.Scalar, b.T.Scalar, ScalarKind::Int});
    Value x = ConvertScalars(a, kind), y = ConvertScalars(b, kind);
    if (x.T.Form == TypeForm::Vector && y.T.Form == TypeForm::Vector) {
        if (x.T.Columns != y.T.Columns)
            WarnTruncation(where, false);
        uint32_t n = std::min(x.T.Columns, y.T.Columns);
        x.Slots.resize(n), y.Slots.resize(n);
        return Dot(x, y, where);
    }
    // Both as matrices: a row vector on the left, a column vector on the right.
    uint32_t rows = x.T.Form == TypeForm::Vector ? 1 : x.T.Rows, inner = x.T.Columns;
    uint32_t innerRight = y.T.Form == TypeForm::Vector ? y.T.Columns : y.T.Rows;
    uint32_t columns = y.T.Form == TypeForm::Vector ? 1 : y.T.Columns;
    uint32_t k = std::min(inner, innerRight);
    if (inner != innerRight)
        WarnTruncation(where, x.T.Form == TypeForm::Matrix && y.T.Form == TypeForm::Matrix);
    std::vector<uint32_t> slots;
    for (uint32_t r = 0; r < rows; ++r) {
        for (uint32_t c = 0; c < columns; ++c) {
            std::vector<std::pair<uint32_t, uint32_t>> terms;
            for (uint32_t i = 0; i < k; ++i)
                terms.emplace_back(x.Slots[r * inner + i], y.Slots[i * columns + c]);
            slots.push_back(SumOfProducts(*Out, terms, kind == ScalarKind::Float));
        }
    }
    if (x.T.Form == TypeForm::Vector)
        return MakeValue(Type::Of(kind, int(columns)), slots);
    if (y.T.Form == TypeForm::Vector)
        return MakeValue(Type::Of(kind, int(rows)), slots);
    return MakeValue(Type::Of(kind, int(columns), int(rows)), slots);
}

Value Lowerer::CallFunction(size_t index, const Expr& e, std::vector<Value>& args)
{
    const FunctionDecl& f = Unit.Functions[index];
    std::string name(f.Name);
    size_t caller = CallStack.back()->Index;
    if (index == caller) {
        Report.Error(e.Where, "recursive call to '" + name + "' is not supported");
        return Value::Error();
    }
    if (index > caller) {
        Report.Error(e.Where, "function '" + name + "' is called before it is declared");
        return Value::Error();
    }
    if (args.size() != f.Params.size()) {
        Report.Error(e.Where,
                     "'" + name + "' takes " + Count(f.Params.size()) + ", not " + std::to_string(args.size()));
        return Value::Error();
    }
    for (size_t i = 0; i < args.size(); ++i) {
        args[i] = Convert(args[i], ParamTypes[index][i], e.Operands[i]->Where);
        if (args[i].IsError())
            return Value::Error();
    }
    const Type& returnType = ReturnTypes[index];
    if (CheckOnly) {
        Value result = MakeValue(returnType, {});
        for (uint32_t c = 0; c < returnType.Components(); ++c)
            result.Slots.push_back(Out->Unknown());
        return result;
    }
    if (CallStack.size() > MaxInlineDepth)
        Report.Fatal(e.Where, "calls are nested more than " + std::to_string(MaxInlineDepth) + " deep");
    return InlineBody(index, std::move(args));
}

Value Lowerer::InlineBody(size_t index, std::vector<Value> params)
{
    const FunctionDecl& f = Unit.Functions[index];
    FunctionState state;
    state.Decl = &f;
    state.Index = index;
    state.ReturnType = ReturnTypes[index];
    std::deque<Scope> callerScopes = std::move(Scopes);
    std::optional<uint32_t> callerActive = Active;
    Scopes.clear();
    Active.reset();
    CallStack.push_back(&state);
    PushScope();
    for (size_t i = 0; i < params.size(); ++i)
        Declare(f.Params[i].Name, f.Params[i].Where, params[i].T, params[i].Slots, false);
    for (const StmtPtr& s : f.Body->Body) // the body's block shares the parameters' scope
        LowerStatement(*s);
    CallStack.pop_back();
    Scopes = std::move(callerScopes);
    Active = callerActive;
    if (state.ReturnType.Form == TypeForm::Void || state.ReturnType.IsError())
        return MakeValue(state.ReturnType, {});
    if (!state.ReturnWritten)
        return Splat(state.ReturnType, Out->Constant(0));
    return MakeValue(state.ReturnType, state.ReturnSlots);
}

Value Lowerer::LowerMethodCall(const Expr& e)
{
    Value object = LowerExpr(*e.Operands[0]);
    if (object.IsError())
        return object;
    std::string method(e.Text);
    if (object.T.Form != TypeForm::Texture) {
        Report.Error(e.Where, Quote(ToString(object.T)) + " has no method '" + method + "'");
        return Value::Error();
    }
    if (e.Text != "Sample") {
        if (Contains(OtherTextureMethods, e.Text))
            Report.Error(e.Where, "method 'Texture2D." + method + "' is not supported");
        else
            Report.Error(e.Where, "'Texture2D' has no method '" + method + "'");
        return Value::Error();
    }
    if (e.Operands.size() != 3) {
        Report.Error(e.Where, "'Sample' takes 2 arguments, not " + std::to_string(e.Operands.size() - 1));
        return Value::Error();
    }
    Value sampler = LowerExpr(*e.Operands[1]);
    Value uv = Convert(LowerExpr(*e.Operands[2]), Type::Of(ScalarKind::Float, 2), e.Operands[2]->Where);
    if (sampler.IsError() || uv.IsError())
        return Value::Error();
    if (sampler.T.Form != TypeForm::Sampler) {
        Report.Error(e.Operands[1]->Where,
                     "the first argument of 'Sample' must be a SamplerState, not '" + ToString(sampler.T) + "'");
        return Value::Error();
    }
    if (!CheckOnly && ShaderStage == Stage::Vertex)
        Report.Fatal(e.Where, "'Sample' is only available in pixel shaders");
    uint32_t first = Out->Sample(object.Resource, sampler.Resource, uv.Slots[0], uv.Slots[1]);
    Value result = MakeValue(Type::Of(ScalarKind::Float, 4), {});
    for (uint32_t c = 0; c < 4; ++c)
        result.Slots.push_back(MakeOperand(Space::Temp, IndexOf(first) + c));
    return result;
}

}
