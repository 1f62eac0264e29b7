#include "Simulator/Hlsl/Compiler/Parser.h"

#include "Simulator/Hlsl/Compiler/Types.h"
#include "Simulator/Hlsl/Runtime/Bytecode.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <set>

namespace Hlsl {
namespace {

// Words that begin something outside the subset; each gets its own message.
struct Unsupported {
    std::string_view Word;
    std::string_view Message;
};
constexpr std::array<Unsupported, 30> UnsupportedWords = {{
    {"for", "'for' loops are not supported"},
    {"while", "'while' loops are not supported"},
    {"do", "'do' loops are not supported"},
    {"switch", "'switch' is not supported"},
    {"case", "'case' is not supported"},
    {"default", "'default' is not supported"},
    {"break", "'break' is not supported"},
    {"continue", "'continue' is not supported"},
    {"discard", "'discard' is not supported"},
    {"goto", "'goto' is not supported"},
    {"static", "'static' is not supported"},
    {"uniform", "'uniform' is not supported"},
    {"extern", "'extern' is not supported"},
    {"volatile", "'volatile' is not supported"},
    {"precise", "'precise' is not supported"},
    {"inline", "'inline' is not supported"},
    {"groupshared", "'groupshared' is not supported"},
    {"shared", "'shared' is not supported"},
    {"typedef", "'typedef' is not supported"},
    {"namespace", "'namespace' is not supported"},
    {"tbuffer", "'tbuffer' is not supported"},
    {"class", "'class' is not supported"},
    {"interface", "'interface' is not supported"},
    {"technique", "'technique' is not supported"},
    {"linear", "interpolation modifier 'linear' is not supported"},
    {"centroid", "interpolation modifier 'centroid' is not supported"},
    {"nointerpolation", "interpolation modifier 'nointerpolation' is not supported"},
    {"noperspective", "interpolation modifier 'noperspective' is not supported"},
    {"sample", "interpolation modifier 'sample' is not supported"},
    {"unsigned", "'unsigned' is not supported"},
}};

// Binary operators from the loosest binding to the tightest; those outside the subset are
// recognised so that the error names them.
struct Level {
    std::array<std::string_view, 4> Operators;
    bool Supported;
};
constexpr std::array<Level, 10> BinaryLevels = {{
    {{"||"}, true},
    {{"&&"}, true},
    {{"|"}, false},
    {{"^"}, false},
    {{"&"}, false},
    {{"==", "!="}, true},
    {{"<", ">", "<=", ">="}, true},
    {{"<<", ">>"}, false},
    {{"+", "-"}, true},
    {{"*", "/", "%"}, true},
}};

class Parser {
public:
    Parser(const std::vector<Token>& tokens, Diagnostics& diagnostics) : Tokens(tokens), Report(diagnostics) {}

    TranslationUnit Run()
    {
        while (!AtEnd())
            TopLevel();
        return std::move(Unit);
    }

private:
    // --- tokens ---
    const Token& Peek(size_t ahead = 0) const { return Tokens[std::min(Position + ahead, Tokens.size() - 1)]; }
    bool AtEnd() const { return Peek().Kind == TokenKind::End; }
    bool Is(std::string_view text, size_t ahead = 0) const
    {
        const Token& t = Peek(ahead);
        return t.Kind != TokenKind::End && t.Text == text;
    }
    bool IsIdentifier(size_t ahead = 0) const { return Peek(ahead).Kind == TokenKind::Identifier; }
    const Token& Take() { return Tokens[Position < Tokens.size() - 1 ? Position++ : Position]; }
    bool Accept(std::string_view text)
    {
        if (!Is(text))
            return false;
        Take();
        return true;
    }

    static std::string Describe(const Token& t)
    {
        return t.Kind == TokenKind::End ? "end of file" : "'" + std::string(t.Text) + "'";
    }
    [[noreturn]] void Unexpected(std::string_view wanted)
    {
        Report.Fatal(Peek().Where, "expected " + std::string(wanted) + " but found " + Describe(Peek()));
    }
    void Expect(std::string_view text)
    {
        if (!Accept(text))
            Unexpected("'" + std::string(text) + "'");
    }
    const Token& ExpectIdentifier(std::string_view what)
    {
        if (!IsIdentifier())
            Unexpected(what);
        RejectUnsupportedWord();
        return Take();
    }
    void RejectUnsupportedWord()
    {
        for (const Unsupported& u : UnsupportedWords) {
            if (IsIdentifier() && Peek().Text == u.Word)
                Report.Fatal(Peek().Where, u.Message);
        }
    }

    // Bounds the parser's own recursion.
    class Nesting {
    public:
        explicit Nesting(Parser& parser) : Owner(parser)
        {
            if (++Owner.Depth > MaxParseNesting)
                Owner.Report.Fatal(Owner.Peek().Where, "nesting is too deep");
        }
        ~Nesting() { --Owner.Depth; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Parser& Owner;
    };

    // --- declarations ---
    void TopLevel()
    {
        if (Accept(";"))
            return;
        if (Is("["))
            Report.Fatal(Peek().Where, "attributes are not supported");
        if (Is("struct"))
            return Struct();
        if (Is("cbuffer"))
            return ConstantBuffer();
        if (Is("const"))
            Report.Fatal(Peek().Where, "global constants are not supported");
        TypeName type = ParseTypeName();
        const Token& name = ExpectIdentifier("a name");
        if (Is("("))
            return Function(type, name);
        if (type.Name == "Texture2D" || type.Name == "SamplerState")
            return Resource(type, name);
        Report.Fatal(name.Where, "global variables outside a cbuffer are not supported");
    }

    TypeName ParseTypeName()
    {
        TypeName type;
        type.Where = Peek().Where;
        type.Name = ExpectIdentifier("a type").Text;
        if (IsUnsupportedTypeName(type.Name))
            Report.Fatal(type.Where, "type '" + std::string(type.Name) + "' is not supported");
        if (Is("<")) {
            if (type.Name != "Texture2D")
                Report.Fatal(Peek().Where, "template arguments are only supported on Texture2D");
            Take();
            type.TemplateArg = ExpectIdentifier("a type").Text;
            Expect(">");
        }
        return type;
    }

    void Struct()
    {
        StructDecl decl;
        decl.Where = Take().Where;
        decl.Name = ExpectIdentifier("a struct name").Text;
        StructNames.insert(decl.Name);
        decl.Fields = Fields(false);
        Expect(";");
        Unit.Structs.push_back(std::move(decl));
    }

    void ConstantBuffer()
    {
        ConstantBufferDecl decl;
        decl.Where = Take().Where;
        decl.Name = ExpectIdentifier("a constant buffer name").Text;
        if (Accept(":"))
            decl.Register = Register();
        decl.Fields = Fields(true);
        Accept(";");
        Unit.ConstantBuffers.push_back(std::move(decl));
    }

    // "{ type name [: semantic], name ...; ... }" of a struct or a constant buffer.
    std::vector<FieldDecl> Fields(bool constantBuffer)
    {
        std::vector<FieldDecl> fields;
        Expect("{");
        while (!Accept("}")) {
            bool rowMajor = false;
            if (constantBuffer && (Is("row_major") || Is("column_major")))
                rowMajor = Take().Text == "row_major";
            if (Is("row_major") || Is("column_major"))
                Report.Fatal(Peek().Where,
                             "'" + std::string(Peek().Text) + "' is only supported on constant buffer members");
            TypeName type = ParseTypeName();
            do {
                FieldDecl field;
                field.Where = Peek().Where;
                field.Type = type;
                field.RowMajor = rowMajor;
                field.Name = ExpectIdentifier("a member name").Text;
                RejectArray();
                if (Accept(":")) {
                    if (constantBuffer && Is("packoffset"))
                        Report.Fatal(Peek().Where, "packoffset is not supported");
                    if (constantBuffer)
                        Report.Fatal(Peek().Where, "semantics are not supported on constant buffer members");
                    field.Semantic = Semantic();
                }
                fields.push_back(field);
            } while (Accept(","));
            Expect(";");
        }
        return fields;
    }

    void RejectArray()
    {
        if (Is("["))
            Report.Fatal(Peek().Where, "arrays are not supported");
    }

    SemanticName Semantic()
    {
        if (Is("register"))
            Report.Fatal(Peek().Where, "a register binding is not allowed here");
        SemanticName semantic;
        semantic.Where = Peek().Where;
        semantic.Name = ExpectIdentifier("a semantic").Text;
        return semantic;
    }

    // "register(b0)" or "register(t1, space2)", after the colon.
    RegisterBinding Register()
    {
        RegisterBinding binding;
        binding.Where = Peek().Where;
        if (!Is("register"))
            Unexpected("'register'");
        Take();
        Expect("(");
        const Token& slot = ExpectIdentifier("a register such as b0");
        binding.Class = slot.Text[0];
        binding.Index = Number(slot, slot.Text.substr(1), "register");
        if (Accept(",")) {
            const Token& space = ExpectIdentifier("a register space such as space1");
            if (!space.Text.starts_with("space"))
                Report.Fatal(space.Where,
                             "expected a register space such as space1 but found '" + std::string(space.Text) + "'");
            binding.Space = Number(space, space.Text.substr(5), "register space");
        }
        Expect(")");
        return binding;
    }

    uint32_t Number(const Token& token, std::string_view digits, std::string_view what)
    {
        uint32_t value = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || value > MaxRegister)
            Report.Fatal(token.Where, "invalid " + std::string(what) + " '" + std::string(token.Text) + "'");
        return value;
    }

    void Resource(const TypeName& type, const Token& name)
    {
        ResourceDecl decl;
        decl.Where = name.Where;
        decl.Type = type;
        decl.Name = name.Text;
        RejectArray();
        if (Accept(":"))
            decl.Register = Register();
        Expect(";");
        Unit.Resources.push_back(decl);
    }

    void Function(const TypeName& returnType, const Token& name)
    {
        FunctionDecl decl;
        decl.Where = name.Where;
        decl.ReturnType = returnType;
        decl.Name = name.Text;
        Expect("(");
        if (!Is(")")) {
            do
                decl.Params.push_back(Param());
            while (Accept(","));
        }
        Expect(")");
        if (Accept(":"))
            decl.ReturnSemantic = Semantic();
        if (Is(";"))
            Report.Fatal(Peek().Where, "function declarations without a body are not supported");
        if (!Is("{"))
            Unexpected("'{'");
        decl.Body = Statement();
        Unit.Functions.push_back(std::move(decl));
    }

    ParamDecl Param()
    {
        if (Is("out") || Is("inout"))
            Report.Fatal(Peek().Where, "'" + std::string(Peek().Text) + "' parameters are not supported");
        Accept("in");
        ParamDecl param;
        param.Where = Peek().Where;
        param.Type = ParseTypeName();
        param.Name = ExpectIdentifier("a parameter name").Text;
        RejectArray();
        if (Accept(":"))
            param.Semantic = Semantic();
        if (Is("="))
            Report.Fatal(Peek().Where, "default parameter values are not supported");
        return param;
    }

    // --- statements ---
    StmtPtr Statement()
    {
        Nesting nesting(*this);
        auto stmt = std::make_unique<Stmt>();
        stmt->Where = Peek().Where;
        if (Accept("{")) {
            stmt->Kind = StmtKind::Block;
            while (!Accept("}")) {
                if (AtEnd())
                    Unexpected("'}'");
                stmt->Body.push_back(Statement());
            }
        } else if (Accept(";")) {
            stmt->Kind = StmtKind::Empty;
        } else if (Accept("if")) {
            stmt->Kind = StmtKind::If;
            Expect("(");
            stmt->Value = Expression();
            Expect(")");
            stmt->Body.push_back(Statement());
            if (Accept("else"))
                stmt->Body.push_back(Statement());
        } else if (Accept("return")) {
            stmt->Kind = StmtKind::Return;
            if (!Is(";"))
                stmt->Value = Expression();
            Expect(";");
        } else {
            SimpleStatement(*stmt);
        }
        return stmt;
    }

    void SimpleStatement(Stmt& stmt)
    {
        RejectUnsupportedWord();
        if (Is("["))
            Report.Fatal(Peek().Where, "attributes are not supported");
        if (Is("struct"))
            Report.Fatal(Peek().Where, "local struct declarations are not supported");
        if (Is("else"))
            Report.Fatal(Peek().Where, "'else' without 'if'");
        stmt.Const = Accept("const");
        if (stmt.Const || (IsIdentifier() && (IsIdentifier(1) || Is("<", 1))))
            return Declaration(stmt);
        ExprPtr target = Expression();
        const Token& op = Peek();
        if (op.Kind == TokenKind::Punctuator && op.Text.size() >= 1 && op.Text.back() == '=' && op.Text != "==" &&
            op.Text != "!=" && op.Text != "<=" && op.Text != ">=") {
            if (op.Text != "=" && op.Text != "+=" && op.Text != "-=" && op.Text != "*=" && op.Text != "/=")
                Report.Fatal(op.Where, "operator '" + std::string(op.Text) + "' is not supported");
            stmt.Kind = StmtKind::Assignment;
            stmt.Operator = Take().Text;
            stmt.Target = std::move(target);
            stmt.Value = Expression();
        } else {
            stmt.Kind = StmtKind::Expression;
            stmt.Value = std::move(target);
        }
        if (Is("="))
            Report.Fatal(Peek().Where, "assignment is only supported as a statement");
        Expect(";");
    }

    void Declaration(Stmt& stmt)
    {
        stmt.Kind = StmtKind::Declaration;
        stmt.Type = ParseTypeName();
        do {
            Declarator d;
            d.Where = Peek().Where;
            d.Name = ExpectIdentifier("a variable name").Text;
            RejectArray();
            if (Is(":"))
                Report.Fatal(Peek().Where, "semantics are not allowed on local variables");
            if (Accept("="))
                d.Init = Expression();
            stmt.Declarators.push_back(std::move(d));
        } while (Accept(","));
        Expect(";");
    }

    // --- expressions ---
    ExprPtr Node(ExprKind kind, Location where, std::string_view text, std::vector<ExprPtr> operands)
    {
        auto e = std::make_unique<Expr>();
        e->Kind = kind;
        e->Where = where;
        e->Text = text;
        for (const ExprPtr& o : operands)
            e->Depth = std::max(e->Depth, o->Depth + 1);
        if (e->Depth > MaxExpressionDepth)
            Report.Fatal(where, "expression is too deeply nested");
        e->Operands = std::move(operands);
        return e;
    }

    ExprPtr Expression()
    {
        Nesting nesting(*this);
        ExprPtr e = Binary(0);
        if (Is("?"))
            Report.Fatal(Peek().Where, "the conditional operator '?:' is not supported");
        return e;
    }

    ExprPtr Binary(size_t level)
    {
        if (level == BinaryLevels.size())
            return Unary();
        ExprPtr left = Binary(level + 1);
        for (;;) {
            const Token& op = Peek();
            const auto& ops = BinaryLevels[level].Operators;
            bool found = op.Kind == TokenKind::Punctuator && std::find(ops.begin(), ops.end(), op.Text) != ops.end() &&
                         !op.Text.empty();
            if (!found)
                return left;
            if (!BinaryLevels[level].Supported || op.Text == "%")
                Report.Fatal(op.Where, "operator '" + std::string(op.Text) + "' is not supported");
            Take();
            std::vector<ExprPtr> operands;
            operands.push_back(std::move(left));
            operands.push_back(Binary(level + 1));
            left = Node(ExprKind::Binary, op.Where, op.Text, std::move(operands));
        }
    }

    ExprPtr Unary()
    {
        Nesting nesting(*this);
        const Token& op = Peek();
        if (Is("++") || Is("--") || Is("~"))
            Report.Fatal(op.Where, "operator '" + std::string(op.Text) + "' is not supported");
        if (Is("-") || Is("+") || Is("!")) {
            Take();
            std::vector<ExprPtr> operands;
            operands.push_back(Unary());
            return Node(ExprKind::Unary, op.Where, op.Text, std::move(operands));
        }
        if (IsCast()) {
            Take();
            TypeName type = ParseTypeName();
            Expect(")");
            std::vector<ExprPtr> operands;
            operands.push_back(Unary());
            ExprPtr cast = Node(ExprKind::Cast, op.Where, type.Name, std::move(operands));
            cast->Type = type;
            return cast;
        }
        return Postfix();
    }

    bool IsCast() const
    {
        if (!Is("(") || !IsIdentifier(1))
            return false;
        std::string_view name = Peek(1).Text;
        bool typeName = BuiltinType(name) || StructNames.count(name) || IsUnsupportedTypeName(name) ||
                        name == "Texture2D" || name == "SamplerState";
        return typeName && (Is(")", 2) || Is("<", 2));
    }

    ExprPtr Postfix()
    {
        ExprPtr e = Primary();
        for (;;) {
            if (Is("[")) {
                Report.Fatal(Peek().Where, "indexing is not supported");
            } else if (Is("++") || Is("--")) {
                Report.Fatal(Peek().Where, "operator '" + std::string(Peek().Text) + "' is not supported");
            } else if (Accept(".")) {
                const Token& name = ExpectIdentifier("a member name");
                std::vector<ExprPtr> operands;
                operands.push_back(std::move(e));
                if (Is("(")) {
                    Arguments(operands);
                    e = Node(ExprKind::MethodCall, name.Where, name.Text, std::move(operands));
                } else {
                    e = Node(ExprKind::Member, name.Where, name.Text, std::move(operands));
                }
            } else {
                return e;
            }
        }
    }

    void Arguments(std::vector<ExprPtr>& operands)
    {
        Expect("(");
        if (Accept(")"))
            return;
        do
            operands.push_back(Expression());
        while (Accept(","));
        Expect(")");
    }

    ExprPtr Primary()
    {
        const Token& t = Peek();
        if (t.Kind == TokenKind::IntLiteral || t.Kind == TokenKind::FloatLiteral) {
            Take();
            ExprPtr e = Node(t.Kind == TokenKind::IntLiteral ? ExprKind::IntLiteral : ExprKind::FloatLiteral, t.Where,
                             t.Text, {});
            e->IntValue = t.IntValue;
            e->Unsigned = t.Unsigned;
            e->FloatValue = t.FloatValue;
            return e;
        }
        if (Is("true") || Is("false")) {
            Take();
            ExprPtr e = Node(ExprKind::BoolLiteral, t.Where, t.Text, {});
            e->BoolValue = t.Text == "true";
            return e;
        }
        if (Accept("(")) {
            ExprPtr e = Expression();
            Expect(")");
            return e;
        }
        if (IsIdentifier()) {
            const Token& name = ExpectIdentifier("an expression");
            if (IsUnsupportedTypeName(name.Text))
                Report.Fatal(name.Where, "type '" + std::string(name.Text) + "' is not supported");
            std::vector<ExprPtr> operands;
            if (!Is("("))
                return Node(ExprKind::Name, name.Where, name.Text, {});
            Arguments(operands);
            return Node(ExprKind::Call, name.Where, name.Text, std::move(operands));
        }
        Unexpected("an expression");
    }

    const std::vector<Token>& Tokens;
    Diagnostics& Report;
    size_t Position = 0;
    int Depth = 0;
    std::set<std::string_view> StructNames;
    TranslationUnit Unit;
};

} // namespace

TranslationUnit Parse(const std::vector<Token>& tokens, Diagnostics& diagnostics)
{
    return Parser(tokens, diagnostics).Run();
}

}
