#include "Simulator/Machine/TextParsing.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace Sim {

std::optional<double> ParseNumber(std::string_view text)
{
    if (text.empty() || text.front() == '+')
        return std::nullopt;
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int64_t> ParseInteger(std::string_view text)
{
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<uint64_t> ParseUnsigned(std::string_view text)
{
    uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<Ticks> ParseTime(std::string_view text)
{
    struct Unit {
        std::string_view Suffix;
        double TicksPerUnit;
    };
    // "ms" before "s", so that "500ms" is not read as 500m seconds.
    static constexpr Unit Units[] = {{"us", TicksPerMicrosecond}, {"ms", TicksPerMillisecond}, {"s", TicksPerSecond}};
    for (const Unit& unit : Units) {
        if (text.size() <= unit.Suffix.size() || !text.ends_with(unit.Suffix))
            continue;
        std::optional<double> amount = ParseNumber(text.substr(0, text.size() - unit.Suffix.size()));
        if (!amount || *amount < 0 || *amount * unit.TicksPerUnit > static_cast<double>(MaxParsedTime))
            return std::nullopt;
        return static_cast<Ticks>(std::llround(*amount * unit.TicksPerUnit));
    }
    return std::nullopt;
}

std::string DecimalText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    while (true) {
        size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + 1);
    }
}

std::vector<std::string_view> SplitWords(std::string_view text)
{
    std::vector<std::string_view> words;
    for (std::string_view part : Split(Trim(text), ' ')) {
        part = Trim(part);
        if (!part.empty())
            words.push_back(part);
    }
    return words;
}

} // namespace Sim
