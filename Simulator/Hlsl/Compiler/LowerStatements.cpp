// Statements. Both sides of an `if` run, each under its lane mask; a store under a mask keeps
// the old value in the other lanes. A `return` under a mask records which lanes are done, and
// from then on the function's later statements run only in the lanes that are not.
#include "Simulator/Hlsl/Compiler/Lowerer.h"

namespace Hlsl {

Variable* Lowerer::FindVariable(std::string_view name)
{
    for (size_t s = Scopes.size(); s-- > 0;) {
        auto found = Scopes[s].ByName.find(name);
        if (found != Scopes[s].ByName.end())
            return &Scopes[s].Variables[found->second];
    }
    return nullptr;
}

Variable& Lowerer::Declare(std::string_view name, Location where, Type type, std::vector<uint32_t> slots, bool isConst)
{
    Scope& scope = Scopes.back();
    if (scope.ByName.contains(name))
        Report.Error(where, Quote(name) + " is already declared in this scope");
    scope.ByName.insert({name, scope.Variables.size()});
    return scope.Variables.emplace_back(Variable{name, type, std::move(slots), isConst, Active});
}

uint32_t Lowerer::Masked(uint32_t mask, uint32_t a, uint32_t b)
{
    return Out->Op(Opcode::Select, mask, a, b);
}

std::optional<uint32_t> Lowerer::AndMask(std::optional<uint32_t> outer, uint32_t inner)
{
    return outer ? Out->Op(Opcode::And, *outer, inner) : inner;
}

void Lowerer::LowerStatement(const Stmt& stmt)
{
    Out->Where = stmt.Where;
    switch (stmt.Kind) {
    case StmtKind::Block:
        return LowerBlock(stmt);
    case StmtKind::Declaration:
        return LowerDeclaration(stmt);
    case StmtKind::Assignment:
        return LowerAssignment(stmt);
    case StmtKind::Expression:
        LowerExpr(*stmt.Value);
        return;
    case StmtKind::If:
        return LowerIf(stmt);
    case StmtKind::Return:
        return LowerReturn(stmt);
    case StmtKind::Empty:
        return;
    }
}

void Lowerer::LowerBlock(const Stmt& stmt)
{
    PushScope();
    for (const StmtPtr& s : stmt.Body)
        LowerStatement(*s);
    PopScope();
}

void Lowerer::LowerDeclaration(const Stmt& stmt)
{
    Type type = ResolveType(stmt.Type);
    if (type.Form == TypeForm::Void) {
        Report.Error(stmt.Type.Where, "a variable cannot be void");
        type = Type::Error();
    }
    for (const Declarator& d : stmt.Declarators) {
        Value value = Splat(type, Out->Constant(0));
        if (d.Init)
            value = Convert(LowerExpr(*d.Init), type, d.Init->Where);
        else if (stmt.Const)
            Report.Error(d.Where, "const variable '" + std::string(d.Name) + "' needs an initial value");
        if (value.IsError())
            type = Type::Error();
        Declare(d.Name, d.Where, type, value.Slots, stmt.Const);
    }
}

void Lowerer::LowerAssignment(const Stmt& stmt)
{
    Value value = LowerExpr(*stmt.Value);
    std::optional<Place> place = ResolvePlace(*stmt.Target);
    if (!place)
        return;
    if (stmt.Operator != "=")
        value = Binary(stmt.Operator.substr(0, 1), Read(*place), value, stmt.Where);
    Store(*place, value, stmt.Value->Where);
}

void Lowerer::Store(const Place& place, const Value& value, Location where)
{
    Value converted = Convert(value, place.T, where);
    if (converted.IsError() || place.T.IsError())
        return;
    bool masked = Active && Active != place.Var->DeclaredUnder;
    for (size_t i = 0; i < place.Components.size(); ++i) {
        uint32_t& slot = place.Var->Slots[place.Components[i]];
        slot = masked ? Masked(*Active, converted.Slots[i], slot) : converted.Slots[i];
    }
}

void Lowerer::LowerIf(const Stmt& stmt)
{
    Value condition = LowerExpr(*stmt.Value);
    if (!condition.IsError() && condition.T.Form != TypeForm::Scalar) {
        Report.Error(stmt.Value->Where, "an if condition must be a scalar, not '" + ToString(condition.T) + "'");
        condition = Value::Error();
    }
    condition = Convert(condition, Type::Of(ScalarKind::Bool), stmt.Value->Where);
    uint32_t cond = condition.IsError() ? Out->Bool(true) : condition.Slots[0];
    FunctionState& function = *CallStack.back();
    std::optional<uint32_t> outer = Active;
    std::optional<uint32_t> returnedBefore = function.ReturnedMask;

    Active = AndMask(outer, cond);
    LowerStatement(*stmt.Body[0]);
    if (stmt.Body.size() > 1) {
        Active = AndMask(outer, Out->Op(Opcode::Not, cond));
        LowerStatement(*stmt.Body[1]);
    }
    Active = outer;
    if (function.ReturnedMask != returnedBefore)
        Active = AndMask(outer, Out->Op(Opcode::Not, *function.ReturnedMask));
}

void Lowerer::LowerReturn(const Stmt& stmt)
{
    FunctionState& function = *CallStack.back();
    std::string name(function.Decl->Name);
    if (function.ReturnType.Form == TypeForm::Void) {
        if (stmt.Value)
            Report.Error(stmt.Where, "void function '" + name + "' cannot return a value");
    } else if (!stmt.Value) {
        Report.Error(stmt.Where, "function '" + name + "' must return a value");
    } else {
        Value value = Convert(LowerExpr(*stmt.Value), function.ReturnType, stmt.Value->Where);
        if (value.IsError())
            return;
        if (!function.ReturnWritten)
            function.ReturnSlots.assign(value.Slots.size(), Out->Constant(0));
        for (size_t i = 0; i < value.Slots.size(); ++i)
            function.ReturnSlots[i] = Active ? Masked(*Active, value.Slots[i], function.ReturnSlots[i])
                                             : value.Slots[i];
        function.ReturnWritten = true;
    }
    // Every lane running here is now done.
    uint32_t done = Active ? *Active : Out->Bool(true);
    function.ReturnedMask = function.ReturnedMask ? Out->Op(Opcode::Or, *function.ReturnedMask, done) : done;
    Active = Out->Bool(false);
}

}
