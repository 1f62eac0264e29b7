// Values from outside (settings, scripts, DISPLAY) as messages show them: at most the first 200
// characters, and nothing that a terminal would act on.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Sim {

constexpr size_t QuotedCharacters = 200;

// The text with its control characters (C0, DEL, C1), its bytes that are not UTF-8 and its
// backslashes written as escapes (\n, \t, \r, \\, \xHH); past the first 200 characters, "..." and
// the text's length in bytes.
std::string Quoted(std::string_view text);

} // namespace Sim
