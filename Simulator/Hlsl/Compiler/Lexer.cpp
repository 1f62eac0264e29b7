#include "Simulator/Hlsl/Compiler/Lexer.h"

#include <array>
#include <charconv>
#include <cstdio>

namespace Hlsl {
namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool IsIdentifierStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsIdentifierPart(char c)
{
    return IsIdentifierStart(c) || IsDigit(c);
}

// Longest first, so that "<<=" wins over "<<" and "<".
constexpr std::array<std::string_view, 45> Punctuators = {"<<=", ">>=", "&&", "||", "<=", ">=", "==", "!=", "+=",
                                                          "-=",  "*=",  "/=", "%=", "&=", "|=", "^=", "<<", ">>",
                                                          "++",  "--",  "::", "{",  "}",  "(",  ")",  "[",  "]",
                                                          ";",   ",",   ".",  ":",  "+",  "-",  "*",  "/",  "%",
                                                          "<",   ">",   "!",  "=",  "?",  "~",  "&",  "|",  "^"};

class Lexer {
public:
    Lexer(std::string_view source, Diagnostics& diagnostics) : Source(source), Report(diagnostics) {}

    std::vector<Token> Run()
    {
        std::vector<Token> tokens;
        for (SkipSpaceAndComments(); Position < Source.size(); SkipSpaceAndComments()) {
            if (tokens.size() == MaxTokens)
                Report.Fatal(Here(), "the source has more than " + std::to_string(MaxTokens) + " tokens");
            tokens.push_back(Next());
        }
        Token end;
        end.Where = Here();
        tokens.push_back(end);
        return tokens;
    }

private:
    Location Here() const { return {Line, uint32_t(Position - LineStart + 1)}; }
    char At(size_t offset) const { return Position + offset < Source.size() ? Source[Position + offset] : '\0'; }

    void Advance()
    {
        if (Source[Position] == '\n') {
            ++Line;
            LineStart = Position + 1;
        }
        ++Position;
    }

    void SkipSpaceAndComments()
    {
        while (Position < Source.size()) {
            char c = Source[Position];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                Advance();
            } else if (c == '/' && At(1) == '/') {
                while (Position < Source.size() && Source[Position] != '\n')
                    Advance();
            } else if (c == '/' && At(1) == '*') {
                SkipBlockComment();
            } else {
                return;
            }
        }
    }

    void SkipBlockComment()
    {
        Location start = Here();
        Position += 2;
        while (Position < Source.size() && !(Source[Position] == '*' && At(1) == '/'))
            Advance();
        if (Position >= Source.size())
            Report.Fatal(start, "unterminated comment");
        Position += 2;
    }

    Token Next()
    {
        Token token;
        token.Where = Here();
        char c = Source[Position];
        size_t start = Position;
        if (c == '#')
            Directive(token.Where);
        if (IsIdentifierStart(c)) {
            while (IsIdentifierPart(At(0)))
                ++Position;
            token.Kind = TokenKind::Identifier;
            if (Position - start > MaxIdentifierLength)
                Report.Fatal(token.Where,
                             "identifier is longer than " + std::to_string(MaxIdentifierLength) + " characters");
        } else if (IsDigit(c) || (c == '.' && IsDigit(At(1)))) {
            Number(token);
        } else if (c == '"') {
            Report.Fatal(token.Where, "string literals are not supported");
        } else {
            Punctuator(token);
        }
        token.Text = Source.substr(start, Position - start);
        return token;
    }

    [[noreturn]] void Directive(Location where)
    {
        size_t end = Position + 1;
        while (end < Source.size() && (Source[end] == ' ' || Source[end] == '\t'))
            ++end;
        size_t nameStart = end;
        while (end < Source.size() && IsIdentifierPart(Source[end]))
            ++end;
        std::string name(Source.substr(nameStart, end - nameStart));
        if (name == "include")
            Report.Fatal(where, "#include is not supported: no include handler is available");
        Report.Fatal(where, "preprocessor directive '#" + name + "' is not supported");
    }

    void Number(Token& token)
    {
        if (At(0) == '0' && (At(1) == 'x' || At(1) == 'X'))
            return HexNumber(token);
        size_t start = Position;
        bool isFloat = false;
        while (IsDigit(At(0)))
            ++Position;
        if (At(0) == '.') {
            isFloat = true;
            ++Position;
            while (IsDigit(At(0)))
                ++Position;
        }
        if ((At(0) == 'e' || At(0) == 'E') && (IsDigit(At(1)) || ((At(1) == '+' || At(1) == '-') && IsDigit(At(2))))) {
            isFloat = true;
            Position += 2;
            while (IsDigit(At(0)))
                ++Position;
        }
        std::string_view digits = Source.substr(start, Position - start);
        if (isFloat || At(0) == 'f' || At(0) == 'F')
            FloatNumber(token, digits);
        else
            IntNumber(token, digits, 10);
        Suffix(token);
    }

    void HexNumber(Token& token)
    {
        Position += 2;
        size_t start = Position;
        while (IsHexDigit(At(0)))
            ++Position;
        if (Position == start)
            Report.Fatal(token.Where, "hexadecimal literal has no digits");
        IntNumber(token, Source.substr(start, Position - start), 16);
        Suffix(token);
    }

    void IntNumber(Token& token, std::string_view digits, int base)
    {
        token.Kind = TokenKind::IntLiteral;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), token.IntValue, base);
        if (error != std::errc() || end != digits.data() + digits.size())
            Report.Fatal(token.Where, "integer literal is too large");
    }

    void FloatNumber(Token& token, std::string_view digits)
    {
        token.Kind = TokenKind::FloatLiteral;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), token.FloatValue);
        if (error != std::errc() || end != digits.data() + digits.size())
            Report.Fatal(token.Where, "floating-point literal is out of range");
    }

    void Suffix(Token& token)
    {
        char c = At(0);
        if (token.Kind == TokenKind::FloatLiteral && (c == 'f' || c == 'F')) {
            ++Position;
        } else if (token.Kind == TokenKind::IntLiteral && (c == 'u' || c == 'U')) {
            token.Unsigned = true;
            ++Position;
        }
        if (IsIdentifierPart(At(0)))
            Report.Fatal(Here(), std::string("unsupported literal suffix '") + At(0) + "'");
    }

    void Punctuator(Token& token)
    {
        token.Kind = TokenKind::Punctuator;
        std::string_view rest = Source.substr(Position);
        for (std::string_view p : Punctuators) {
            if (rest.starts_with(p)) {
                Position += p.size();
                return;
            }
        }
        unsigned char c = uint8_t(Source[Position]);
        char text[32];
        if (c >= 0x20 && c < 0x7F)
            std::snprintf(text, sizeof text, "unexpected character '%c'", c);
        else
            std::snprintf(text, sizeof text, "unexpected byte 0x%02X", c);
        Report.Fatal(token.Where, text);
    }

    std::string_view Source;
    Diagnostics& Report;
    size_t Position = 0;
    size_t LineStart = 0;
    uint32_t Line = 1;
};

} // namespace

std::vector<Token> Lex(std::string_view source, Diagnostics& diagnostics)
{
    return Lexer(source, diagnostics).Run();
}

}
