#include "Simulator/Machine/Quoting.h"

#include <cstdint>
#include <cstdio>

namespace Sim {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text` (overlong forms, surrogates
// and code points past U+10FFFF are not), or 0; `codePoint` receives its value.
size_t Utf8Sequence(std::string_view text, uint32_t& codePoint)
{
    auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    uint8_t lead = byte(0);
    size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 0;
    if (length == 0 || text.size() < length)
        return 0;
    codePoint = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        codePoint = codePoint << 6 | (byte(i) & 0x3F);
    }
    static constexpr uint32_t Lowest[] = {0, 0, 0x80, 0x800, 0x10000};
    bool valid = codePoint >= Lowest[length] && codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
    return valid ? length : 0;
}

void AppendEscape(std::string& out, uint8_t byte)
{
    switch (byte) {
    case '\n':
        out += "\\n";
        return;
    case '\t':
        out += "\\t";
        return;
    case '\r':
        out += "\\r";
        return;
    case '\\':
        out += "\\\\";
        return;
    default: {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", byte);
        out += hex;
    }
    }
}

} // namespace

std::string Quoted(std::string_view text)
{
    std::string out;
    size_t at = 0;
    for (size_t characters = 0; at < text.size() && characters < QuotedCharacters; ++characters) {
        uint8_t byte = static_cast<uint8_t>(text[at]);
        uint32_t codePoint = 0;
        size_t length = byte < 0x80 ? 1 : Utf8Sequence(text.substr(at), codePoint);
        bool printable = length > 1 ? codePoint >= 0xA0 : byte >= 0x20 && byte < 0x7F && byte != '\\';
        if (printable)
            out.append(text.substr(at, length));
        else
            AppendEscape(out, byte);
        at += printable ? length : 1;
    }
    if (at < text.size())
        out += "... (" + std::to_string(text.size()) + " bytes in all)";
    return out;
}

std::string Hex(uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

} // namespace Sim
