// Strict parsing of the numbers and times that settings and scripts are written in. Each returns
// nothing when the whole text is not exactly one value of the kind.
#pragma once

#include "Simulator/Machine/Time.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Sim {

std::optional<double> ParseNumber(std::string_view text);     // finite decimal, sign allowed
std::optional<int64_t> ParseInteger(std::string_view text);   // decimal, sign allowed
std::optional<uint64_t> ParseUnsigned(std::string_view text); // decimal, no sign
std::optional<Ticks> ParseTime(std::string_view text);        // "500ms", "2.5s", "750us"; not negative

// The longest time ParseTime takes: a day of machine time is far more than any run needs, and it
// keeps the product of a number and its unit finite.
constexpr Ticks MaxParsedTime = 86'400 * TicksPerSecond;

// A number as messages quote a limit: "1000", "2.5".
std::string DecimalText(double value);

std::string_view Trim(std::string_view text);
std::vector<std::string_view> Split(std::string_view text, char separator);
std::vector<std::string_view> SplitWords(std::string_view text);

} // namespace Sim
