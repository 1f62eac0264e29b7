// Values as messages show them: those from outside (settings, scripts, DISPLAY) with at most the
// first 200 characters and nothing that a terminal would act on; addresses and handles in hex.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Sim {

constexpr size_t QuotedCharacters = 200;

// The text with its control characters (C0, DEL, C1), its bytes that are not UTF-8 and its
// backslashes written as escapes (\n, \t, \r, \\, \xHH); past the first 200 characters, "..." and
// the text's length in bytes.
std::string Quoted(std::string_view text);

// An address or a handle: 0x and hexadecimal digits.
std::string Hex(uint64_t value);

} // namespace Sim
