// The name of a parameterised test's case, made from what its printer prints, so that ctest,
// --gtest_filter and a failure all name the case the same readable way: letters and digits are
// kept, a minus sign becomes "minus", every other run of characters becomes one underscore.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace TestSupport {

inline std::string CaseNameOf(const std::string& printed)
{
    std::string name;
    for (size_t i = 0; i < printed.size(); ++i) {
        char c = printed[i];
        bool signOfNumber = c == '-' && i + 1 < printed.size() &&
                            std::isdigit(static_cast<unsigned char>(printed[i + 1]));
        if (signOfNumber && (name.empty() || name.back() == '_'))
            name += "minus";
        else if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    return name.empty() ? "empty" : name;
}

// For INSTANTIATE_TEST_SUITE_P: the case's printed value as its name.
struct PrintedName {
    template <class Param>
    std::string operator()(const testing::TestParamInfo<Param>& info) const
    {
        return CaseNameOf(testing::PrintToString(info.param));
    }
};

} // namespace TestSupport
