#pragma once
// Splits source text into tokens. Comments vanish; any preprocessor directive is an error,
// since this compiler has no preprocessor.
#include "Simulator/Hlsl/Compiler/Diagnostics.h"

#include <string_view>
#include <vector>

namespace Hlsl {

// Names end up in the bytecode, which bounds them.
constexpr size_t MaxIdentifierLength = 256;
// Bounds the syntax tree, and with it the compiler's memory and time, whatever the source holds
// (a shader of 50,000 local variables is 350,000 tokens).
constexpr size_t MaxTokens = size_t{1} << 19;

enum class TokenKind : uint8_t { Identifier, IntLiteral, FloatLiteral, Punctuator, End };

struct Token {
    TokenKind Kind = TokenKind::End;
    std::string_view Text;
    Location Where;
    uint32_t IntValue = 0;   // IntLiteral
    bool Unsigned = false;   // IntLiteral with a u suffix
    float FloatValue = 0.0f; // FloatLiteral
};

// The tokens of `source`, ending with one End token; a lexical error is fatal.
std::vector<Token> Lex(std::string_view source, Diagnostics& diagnostics);

}
