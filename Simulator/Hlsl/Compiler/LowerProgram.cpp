// The globals of a file (structs, constant buffers, textures, samplers, functions), the check of
// every function body, and the lowering of the entry point.
#include "Simulator/Hlsl/Compiler/Lowerer.h"

namespace Hlsl {

bool operator<(Location a, Location b)
{
    return a.Line != b.Line ? a.Line < b.Line : a.Column < b.Column;
}

uint32_t LayoutConstantBuffer(const ConstantBufferDecl& decl, uint32_t resource, const std::vector<Type>& types,
                              std::map<std::string_view, ConstantMember>& members);

Lowerer::Lowerer(const TranslationUnit& unit, Stage stage, Diagnostics& diagnostics)
    : Unit(unit), ShaderStage(stage), Report(diagnostics)
{
}

void Lowerer::CheckProgram()
{
    DeclareStructs();
    DeclareConstantBuffers();
    DeclareResources();
    DeclareFunctions();
    for (size_t i = 0; i < Unit.Functions.size(); ++i)
        CheckFunction(i);
}

void Lowerer::DeclareGlobalName(std::string_view name, Location where)
{
    auto [it, added] = GlobalNames.try_emplace(name, where);
    if (!added)
        Report.Error(where, Quote(name) + " is already declared");
}

const StructType* Lowerer::FindStruct(std::string_view name, Location use) const
{
    auto found = StructByName.find(name);
    if (found == StructByName.end() || !(found->second.second < use))
        return nullptr;
    return found->second.first;
}

Type Lowerer::ResolveType(const TypeName& name, bool allowResources)
{
    if (name.Name == "Texture2D" || name.Name == "SamplerState") {
        if (!allowResources) {
            Report.Error(name.Where, Quote(name.Name) + " is only supported as a global");
            return Type::Error();
        }
        if (!name.TemplateArg.empty() && name.TemplateArg != "float4") {
            Report.Error(name.Where,
                         "Texture2D<" + std::string(name.TemplateArg) + "> is not supported; use Texture2D<float4>");
            return Type::Error();
        }
        return {name.Name == "Texture2D" ? TypeForm::Texture : TypeForm::Sampler};
    }
    if (std::optional<Type> builtin = BuiltinType(name.Name))
        return *builtin;
    if (const StructType* s = FindStruct(name.Name, name.Where)) {
        Type type{TypeForm::Struct};
        type.Struct = s;
        return type;
    }
    Report.Error(name.Where, "unknown type '" + std::string(name.Name) + "'");
    return Type::Error();
}

void Lowerer::DeclareStructs()
{
    for (const StructDecl& decl : Unit.Structs) {
        StructType& s = Structs.emplace_back();
        s.Name = decl.Name;
        for (const FieldDecl& field : decl.Fields) {
            Type type = ResolveType(field.Type);
            if (type.Form == TypeForm::Void) {
                Report.Error(field.Type.Where, "a struct member cannot be void");
                type = Type::Error();
            }
            for (const StructField& other : s.Fields) {
                if (other.Name == field.Name)
                    Report.Error(field.Where,
                                 Quote(field.Name) + " is already a member of '" + std::string(s.Name) + "'");
            }
            if (s.Components + type.Components() > MaxStructComponents) {
                Report.Error(field.Where, "struct '" + std::string(s.Name) + "' has more than " +
                                              std::to_string(MaxStructComponents) + " components");
                type = Type::Error();
            }
            s.Fields.push_back({field.Where, field.Name, type, s.Components, field.Semantic});
            s.Components += type.Components();
        }
        if (s.Fields.empty())
            Report.Error(decl.Where, "struct '" + std::string(decl.Name) + "' has no members");
        if (!StructByName.try_emplace(decl.Name, &s, decl.Where).second)
            Report.Error(decl.Where, "struct '" + std::string(decl.Name) + "' is already declared");
    }
}

void Lowerer::CheckRegisterClass(const std::optional<RegisterBinding>& binding, char wanted, std::string_view name)
{
    if (binding && binding->Class != wanted)
        Report.Error(binding->Where, Quote(name) + " needs a '" + std::string(1, wanted) + "' register, not '" +
                                         std::string(1, binding->Class) + "'");
}

void Lowerer::DeclareConstantBuffers()
{
    for (const ConstantBufferDecl& decl : Unit.ConstantBuffers) {
        CheckRegisterClass(decl.Register, 'b', decl.Name);
        uint32_t resource = uint32_t(ResourcesTable.size());
        std::vector<Type> types;
        for (const FieldDecl& field : decl.Fields) {
            types.push_back(ResolveType(field.Type));
            DeclareGlobalName(field.Name, field.Where);
        }
        uint32_t bytes = LayoutConstantBuffer(decl, resource, types, ConstantMembers);
        if (bytes > MaxConstantBufferBytes) {
            Report.Error(decl.Where, "constant buffer '" + std::string(decl.Name) + "' is larger than " +
                                         std::to_string(MaxConstantBufferBytes) + " bytes");
            bytes = 0;
        }
        for (const FieldDecl& field : decl.Fields) {
            const ConstantMember& m = ConstantMembers[field.Name];
            if (m.T.Form == TypeForm::Struct || m.T.Form == TypeForm::Void)
                Report.Error(field.Type.Where,
                             "constant buffer members of type '" + ToString(m.T) + "' are not supported");
        }
        ResourcesTable.push_back({ResourceKind::ConstantBuffer, decl.Name, decl.Register, bytes});
    }
}

void Lowerer::DeclareResources()
{
    for (const ResourceDecl& decl : Unit.Resources) {
        Type type = ResolveType(decl.Type, true);
        bool texture = type.Form == TypeForm::Texture;
        CheckRegisterClass(decl.Register, texture ? 't' : 's', decl.Name);
        DeclareGlobalName(decl.Name, decl.Where);
        ResourceByName.try_emplace(decl.Name, uint32_t(ResourcesTable.size()));
        ResourcesTable.push_back(
            {texture ? ResourceKind::Texture : ResourceKind::Sampler, decl.Name, decl.Register, 0});
    }
}

void Lowerer::DeclareFunctions()
{
    for (size_t i = 0; i < Unit.Functions.size(); ++i) {
        const FunctionDecl& f = Unit.Functions[i];
        if (FunctionByName.count(f.Name))
            Report.Error(f.Where,
                         "function '" + std::string(f.Name) + "' is already defined (overloading is not supported)");
        else
            DeclareGlobalName(f.Name, f.Where);
        FunctionByName.try_emplace(f.Name, i);
        std::vector<Type>& params = ParamTypes.emplace_back();
        for (const ParamDecl& p : f.Params) {
            Type type = ResolveType(p.Type);
            if (type.Form == TypeForm::Void) {
                Report.Error(p.Type.Where, "a parameter cannot be void");
                type = Type::Error();
            }
            params.push_back(type);
        }
        ReturnTypes.push_back(ResolveType(f.ReturnType));
    }
}

bool Lowerer::AlwaysReturns(const Stmt& stmt)
{
    switch (stmt.Kind) {
    case StmtKind::Return:
        return true;
    case StmtKind::Block:
        for (const StmtPtr& s : stmt.Body) {
            if (AlwaysReturns(*s))
                return true;
        }
        return false;
    case StmtKind::If:
        return stmt.Body.size() == 2 && AlwaysReturns(*stmt.Body[0]) && AlwaysReturns(*stmt.Body[1]);
    default:
        return false;
    }
}

void Lowerer::CheckFunction(size_t index)
{
    const FunctionDecl& f = Unit.Functions[index];
    Emitter scratch(Report);
    Out = &scratch;
    CheckOnly = true;
    std::vector<Value> params;
    for (const Type& type : ParamTypes[index]) {
        std::vector<uint32_t> slots(type.Components());
        for (uint32_t& s : slots)
            s = scratch.Unknown();
        params.push_back(MakeValue(type, std::move(slots)));
    }
    InlineBody(index, std::move(params));
    const Type& returnType = ReturnTypes[index];
    if (returnType.Form != TypeForm::Void && !returnType.IsError() && !AlwaysReturns(*f.Body))
        Report.Error(f.Where, Quote(f.Name) + ": not all control paths return a value");
    Out = nullptr;
}

LoweredEntry Lowerer::LowerEntry(std::string_view name, Emitter& out)
{
    auto found = FunctionByName.find(name);
    if (found == FunctionByName.end())
        Report.Fatal({1, 1}, "entry point '" + std::string(name) + "' not found");
    const FunctionDecl& f = Unit.Functions[found->second];
    Out = &out;
    CheckOnly = false;
    LoweredEntry entry;
    entry.Where = f.Where;
    size_t index = found->second;
    for (size_t i = 0; i < f.Params.size(); ++i)
        FlattenSignature(ParamTypes[index][i], f.Params[i].Semantic, std::string(f.Params[i].Name), f.Params[i].Where,
                         false, entry.Inputs);
    const Type& returnType = ReturnTypes[index];
    if (returnType.Form != TypeForm::Void)
        FlattenSignature(returnType, f.ReturnSemantic, std::string(f.Name), f.Where, true, entry.Outputs);
    else if (f.ReturnSemantic)
        Report.Error(f.ReturnSemantic->Where, "a void function cannot have a semantic");
    if (Report.HasErrors())
        throw CompileAborted{};
    std::vector<Value> params;
    size_t element = 0;
    for (const Type& type : ParamTypes[index])
        params.push_back(MakeValue(type, BindInputs(entry.Inputs, element, type.Components())));
    out.Where = f.Where;
    Value result = InlineBody(index, std::move(params));
    WriteOutputs(entry.Outputs, result);
    Out = nullptr;
    return entry;
}

}
