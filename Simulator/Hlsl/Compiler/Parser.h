#pragma once
// Builds the syntax tree of a whole file. A syntax error is fatal: what follows it cannot be
// trusted. Nesting is bounded so that no input can exhaust the stack.
#include "Simulator/Hlsl/Compiler/Lexer.h"
#include "Simulator/Hlsl/Compiler/SyntaxTree.h"

namespace Hlsl {

constexpr int MaxParseNesting = 64;     // of parentheses, unary operators and statements
constexpr int MaxExpressionDepth = 128; // of any expression tree

TranslationUnit Parse(const std::vector<Token>& tokens, Diagnostics& diagnostics);

}
