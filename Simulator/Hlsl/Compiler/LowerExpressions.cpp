// Expressions: names, members and swizzles, operators, and the conversions between types.
#include "Simulator/Hlsl/Compiler/Lowerer.h"

#include <algorithm>

namespace Hlsl {

uint32_t ConstantComponentOffset(const ConstantMember& member, uint32_t index); // ConstantBufferLayout.cpp

Value Lowerer::Splat(const Type& type, uint32_t slot) const
{
    return MakeValue(type, std::vector<uint32_t>(type.Components(), slot));
}

Value Lowerer::Map(const Value& v, Opcode op)
{
    Value result = v;
    for (uint32_t& s : result.Slots)
        s = Out->Op(op, s);
    return result;
}

Value Lowerer::Map2(const Value& a, const Value& b, Opcode op)
{
    Value result = a;
    for (size_t i = 0; i < result.Slots.size(); ++i)
        result.Slots[i] = Out->Op(op, a.Slots[i], b.Slots[i]);
    return result;
}

Value Lowerer::LowerExpr(const Expr& e)
{
    if (++LoweringSteps > MaxLoweringSteps)
        Report.Fatal(e.Where, "shader is too large");
    switch (e.Kind) {
    case ExprKind::IntLiteral:
        return MakeValue(Type::Of(e.Unsigned ? ScalarKind::Uint : ScalarKind::Int), {Out->Constant(e.IntValue)});
    case ExprKind::FloatLiteral:
        return MakeValue(Type::Of(ScalarKind::Float), {Out->Float(e.FloatValue)});
    case ExprKind::BoolLiteral:
        return MakeValue(Type::Of(ScalarKind::Bool), {Out->Bool(e.BoolValue)});
    case ExprKind::Name:
        return LowerName(e);
    case ExprKind::Member:
        return LowerMember(e);
    case ExprKind::Call:
        return LowerCall(e);
    case ExprKind::MethodCall:
        return LowerMethodCall(e);
    case ExprKind::Unary:
        return LowerUnary(e);
    case ExprKind::Binary:
        return LowerBinary(e);
    case ExprKind::Cast: {
        Value value = LowerExpr(*e.Operands[0]);
        Type type = ResolveType(e.Type);
        return Convert(value, type, e.Where, true);
    }
    }
    return Value::Error();
}

Value Lowerer::LowerName(const Expr& e)
{
    if (const Variable* v = FindVariable(e.Text))
        return MakeValue(v->T, v->Slots);
    auto member = ConstantMembers.find(e.Text);
    if (member != ConstantMembers.end() && member->second.Where < e.Where)
        return ReadConstantMember(member->second);
    auto resource = ResourceByName.find(e.Text);
    if (resource != ResourceByName.end()) {
        Value v;
        v.T.Form = ResourcesTable[resource->second].Kind == ResourceKind::Texture ? TypeForm::Texture
                                                                                  : TypeForm::Sampler;
        v.Resource = resource->second;
        return v;
    }
    if (FunctionByName.count(e.Text))
        Report.Error(e.Where, Quote(e.Text) + " is a function, not a value");
    else
        Report.Error(e.Where, "undeclared identifier " + Quote(e.Text));
    return Value::Error();
}

Value Lowerer::ReadConstantMember(const ConstantMember& member)
{
    if (!member.T.IsNumeric())
        return Value::Error();
    Value v = MakeValue(member.T, {});
    for (uint32_t i = 0; i < member.T.Components(); ++i) {
        uint32_t raw = Out->LoadConstant(member.Resource, ConstantComponentOffset(member, i));
        // A bool is any nonzero word in a constant buffer, 1 in a register.
        v.Slots.push_back(member.T.Scalar == ScalarKind::Bool ? Out->Op(Opcode::INe, raw, Out->Constant(0)) : raw);
    }
    return v;
}

std::optional<std::vector<uint32_t>> Lowerer::Swizzle(std::string_view name, const Type& type, Location where)
{
    constexpr std::string_view sets[2] = {"xyzw", "rgba"};
    std::vector<uint32_t> picked;
    for (std::string_view set : sets) {
        picked.clear();
        for (char c : name) {
            size_t index = set.find(c);
            if (index == std::string_view::npos || index >= type.Columns)
                break;
            picked.push_back(uint32_t(index));
        }
        if (picked.size() == name.size() && !name.empty() && name.size() <= 4)
            return picked;
    }
    Report.Error(where, "invalid swizzle " + Quote(name) + " on '" + ToString(type) + "'");
    return std::nullopt;
}

Value Lowerer::LowerMember(const Expr& e)
{
    Value base = LowerExpr(*e.Operands[0]);
    if (base.IsError())
        return base;
    if (base.T.Form == TypeForm::Struct) {
        for (const StructField& field : base.T.Struct->Fields) {
            if (field.Name == e.Text) {
                auto first = base.Slots.begin() + field.Offset;
                return MakeValue(field.FieldType, {first, first + field.FieldType.Components()});
            }
        }
    } else if (base.T.Form == TypeForm::Scalar || base.T.Form == TypeForm::Vector) {
        std::optional<std::vector<uint32_t>> picked = Swizzle(e.Text, base.T, e.Where);
        if (!picked)
            return Value::Error();
        Value v = MakeValue(Type::Of(base.T.Scalar, picked->size() > 1 ? int(picked->size()) : 0), {});
        for (uint32_t index : *picked)
            v.Slots.push_back(base.Slots[index]);
        return v;
    }
    Report.Error(e.Where, Quote(ToString(base.T)) + " has no member " + Quote(e.Text));
    return Value::Error();
}

Value Lowerer::LowerUnary(const Expr& e)
{
    Value v = LowerExpr(*e.Operands[0]);
    if (v.IsError())
        return v;
    if (!v.T.IsNumeric()) {
        Report.Error(e.Where, "operator " + Quote(e.Text) + " cannot be applied to '" + ToString(v.T) + "'");
        return Value::Error();
    }
    if (e.Text == "!")
        return Map(ConvertScalars(v, ScalarKind::Bool), Opcode::Not);
    ScalarKind kind = v.T.Scalar == ScalarKind::Bool ? ScalarKind::Int : v.T.Scalar;
    Value operand = ConvertScalars(v, kind);
    if (e.Text == "+")
        return operand;
    return Map(operand, kind == ScalarKind::Float ? Opcode::FNeg : Opcode::INeg);
}

Value Lowerer::LowerBinary(const Expr& e)
{
    Value left = LowerExpr(*e.Operands[0]);
    Value right = LowerExpr(*e.Operands[1]);
    return Binary(e.Text, left, right, e.Where);
}

Value Lowerer::Binary(std::string_view op, const Value& left, const Value& right, Location where)
{
    if (left.IsError() || right.IsError())
        return Value::Error();
    if (op == "&&" || op == "||")
        return Logical(op, left, right, where);
    if (op == "+" || op == "-" || op == "*" || op == "/")
        return Arithmetic(op, left, right, where);
    return Comparison(op, left, right, where);
}

void Lowerer::WarnTruncation(Location where, bool matrix)
{
    Report.Warning(where, matrix ? "implicit truncation of matrix type" : "implicit truncation of vector type");
}

std::optional<Type> Lowerer::CommonType(const Value& left, const Value& right, std::string_view op, Location where)
{
    const Type& a = left.T;
    const Type& b = right.T;
    auto fail = [&]() -> std::optional<Type> {
        Report.Error(where,
                     "operator " + Quote(op) + " cannot be applied to '" + ToString(a) + "' and '" + ToString(b) + "'");
        return std::nullopt;
    };
    if (!a.IsNumeric() || !b.IsNumeric())
        return fail();
    ScalarKind kind = std::max(a.Scalar, b.Scalar);
    if (a.Form == TypeForm::Scalar)
        return Type::Of(kind, b.Form == TypeForm::Scalar ? 0 : b.Columns, b.Form == TypeForm::Matrix ? b.Rows : 0);
    if (b.Form == TypeForm::Scalar)
        return Type::Of(kind, a.Columns, a.Form == TypeForm::Matrix ? a.Rows : 0);
    if (a.Form != b.Form)
        return fail();
    int columns = std::min(a.Columns, b.Columns);
    int rows = a.Form == TypeForm::Matrix ? std::min(a.Rows, b.Rows) : 0;
    if (a.Columns != b.Columns || a.Rows != b.Rows)
        WarnTruncation(where, a.Form == TypeForm::Matrix);
    return Type::Of(kind, columns, rows);
}

Value Lowerer::Arithmetic(std::string_view op, const Value& left, const Value& right, Location where)
{
    std::optional<Type> type = CommonType(left, right, op, where);
    if (!type)
        return Value::Error();
    if (type->Scalar == ScalarKind::Bool)
        type->Scalar = ScalarKind::Int;
    Value a = Convert(left, *type, where, true);
    Value b = Convert(right, *type, where, true);
    ScalarKind kind = type->Scalar;
    Opcode code = op == "+"   ? ByKind(kind, Opcode::FAdd, Opcode::IAdd, Opcode::IAdd)
                  : op == "-" ? ByKind(kind, Opcode::FSub, Opcode::ISub, Opcode::ISub)
                  : op == "*" ? ByKind(kind, Opcode::FMul, Opcode::IMul, Opcode::IMul)
                              : ByKind(kind, Opcode::FDiv, Opcode::IDiv, Opcode::UDiv);
    return Map2(a, b, code);
}

Value Lowerer::Comparison(std::string_view op, const Value& left, const Value& right, Location where)
{
    std::optional<Type> type = CommonType(left, right, op, where);
    if (!type)
        return Value::Error();
    bool ordering = op != "==" && op != "!=";
    if (ordering && type->Scalar == ScalarKind::Bool)
        type->Scalar = ScalarKind::Int;
    Value a = Convert(left, *type, where, true);
    Value b = Convert(right, *type, where, true);
    if (op == ">" || op == ">=")
        std::swap(a, b);
    ScalarKind kind = type->Scalar;
    auto pick = [kind](Opcode f, Opcode i, Opcode u) { return ByKind(kind, f, i, u); };
    Opcode code = Opcode::FEq;
    if (op == "<" || op == ">")
        code = pick(Opcode::FLt, Opcode::ILt, Opcode::ULt);
    else if (op == "<=" || op == ">=")
        code = pick(Opcode::FLe, Opcode::ILe, Opcode::ULe);
    else if (op == "==")
        code = pick(Opcode::FEq, Opcode::IEq, Opcode::IEq);
    else
        code = pick(Opcode::FNe, Opcode::INe, Opcode::INe);
    Value result = Map2(a, b, code);
    result.T.Scalar = ScalarKind::Bool;
    return result;
}

Value Lowerer::Logical(std::string_view op, const Value& left, const Value& right, Location where)
{
    std::optional<Type> type = CommonType(left, right, op, where);
    if (!type)
        return Value::Error();
    type->Scalar = ScalarKind::Bool;
    return Map2(Convert(left, *type, where, true), Convert(right, *type, where, true),
                op == "&&" ? Opcode::And : Opcode::Or);
}

Value Lowerer::ConvertScalars(const Value& value, ScalarKind kind)
{
    ScalarKind from = value.T.Scalar;
    Value result = value;
    result.T.Scalar = kind;
    if (from == kind)
        return result;
    for (uint32_t& s : result.Slots) {
        switch (kind) {
        case ScalarKind::Float:
            s = Out->Op(from == ScalarKind::Int ? Opcode::IToF : Opcode::UToF, s);
            break;
        case ScalarKind::Int:
            s = from == ScalarKind::Float ? Out->Op(Opcode::FToI, s) : s;
            break;
        case ScalarKind::Uint:
            s = from == ScalarKind::Float ? Out->Op(Opcode::FToU, s) : s;
            break;
        case ScalarKind::Bool:
            s = from == ScalarKind::Float ? Out->Op(Opcode::FNe, s, Out->Float(0.0f))
                                          : Out->Op(Opcode::INe, s, Out->Constant(0));
            break;
        }
    }
    return result;
}

Value Lowerer::ReshapeTo(const Value& value, const Type& target, Location where, bool explicitCast)
{
    const Type& from = value.T;
    Type shape = target;
    shape.Scalar = from.Scalar;
    uint32_t n = from.Components(), m = target.Components();
    auto truncated = [&](std::vector<uint32_t> slots) {
        if (!explicitCast)
            WarnTruncation(where, from.Form == TypeForm::Matrix);
        return MakeValue(shape, std::move(slots));
    };
    if (from.Form == TypeForm::Scalar)
        return Splat(shape, value.Slots[0]);
    if (target.Form == TypeForm::Scalar)
        return truncated({value.Slots[0]});
    if (from.Form == target.Form && from.Form == TypeForm::Vector && m <= n) {
        std::vector<uint32_t> slots(value.Slots.begin(), value.Slots.begin() + m);
        return m < n ? truncated(slots) : MakeValue(shape, slots);
    }
    if (from.Form == target.Form && target.Rows <= from.Rows && target.Columns <= from.Columns) {
        std::vector<uint32_t> slots;
        for (int r = 0; r < target.Rows; ++r) {
            for (int c = 0; c < target.Columns; ++c)
                slots.push_back(value.Slots[r * from.Columns + c]);
        }
        return m < n ? truncated(slots) : MakeValue(shape, slots);
    }
    if (from.Form != target.Form && n == m)
        return MakeValue(shape, value.Slots);
    Report.Error(where, "cannot convert '" + ToString(from) + "' to '" + ToString(target) + "'");
    return Value::Error();
}

Value Lowerer::Convert(const Value& value, const Type& target, Location where, bool explicitCast)
{
    if (value.IsError() || target.IsError())
        return Value::Error();
    if (value.T == target)
        return value;
    if (target.Form == TypeForm::Struct && explicitCast && value.T.Form == TypeForm::Scalar) {
        Value result = MakeValue(target, {});
        for (const StructField& field : target.Struct->Fields) {
            Value part = Convert(value, field.FieldType, where, true);
            result.Slots.insert(result.Slots.end(), part.Slots.begin(), part.Slots.end());
        }
        return result;
    }
    if (!value.T.IsNumeric() || !target.IsNumeric()) {
        Report.Error(where, "cannot convert '" + ToString(value.T) + "' to '" + ToString(target) + "'");
        return Value::Error();
    }
    Value shaped = ReshapeTo(value, target, where, explicitCast);
    return shaped.IsError() ? shaped : ConvertScalars(shaped, target.Scalar);
}

std::optional<Place> Lowerer::ResolvePlace(const Expr& e)
{
    if (e.Kind == ExprKind::Name) {
        Variable* v = FindVariable(e.Text);
        if (!v) {
            if (ConstantMembers.count(e.Text) || ResourceByName.count(e.Text))
                Report.Error(e.Where, "cannot assign to global " + Quote(e.Text) + ": it is read-only");
            else
                Report.Error(e.Where, "undeclared identifier " + Quote(e.Text));
            return std::nullopt;
        }
        if (v->Const) {
            Report.Error(e.Where, "cannot assign to const variable " + Quote(e.Text));
            return std::nullopt;
        }
        if (v->T.IsError())
            return std::nullopt;
        Place place{v, v->T, {}};
        for (uint32_t i = 0; i < v->T.Components(); ++i)
            place.Components.push_back(i);
        return place;
    }
    if (e.Kind != ExprKind::Member) {
        Report.Error(e.Where, "this expression cannot be assigned to");
        return std::nullopt;
    }
    std::optional<Place> base = ResolvePlace(*e.Operands[0]);
    if (!base)
        return std::nullopt;
    if (base->T.Form == TypeForm::Struct) {
        for (const StructField& field : base->T.Struct->Fields) {
            if (field.Name == e.Text) {
                auto first = base->Components.begin() + field.Offset;
                return Place{base->Var, field.FieldType, {first, first + field.FieldType.Components()}};
            }
        }
    } else if (base->T.Form == TypeForm::Scalar || base->T.Form == TypeForm::Vector) {
        std::optional<std::vector<uint32_t>> picked = Swizzle(e.Text, base->T, e.Where);
        if (!picked)
            return std::nullopt;
        std::vector<uint32_t> sorted = *picked;
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
            Report.Error(e.Where, "swizzle " + Quote(e.Text) + " repeats a component and cannot be assigned to");
            return std::nullopt;
        }
        Place place{base->Var, Type::Of(base->T.Scalar, picked->size() > 1 ? int(picked->size()) : 0), {}};
        for (uint32_t index : *picked)
            place.Components.push_back(base->Components[index]);
        return place;
    }
    Report.Error(e.Where, Quote(ToString(base->T)) + " has no member " + Quote(e.Text));
    return std::nullopt;
}

Value Lowerer::Read(const Place& place) const
{
    Value v = MakeValue(place.T, {});
    for (uint32_t c : place.Components)
        v.Slots.push_back(place.Var->Slots[c]);
    return v;
}

}
