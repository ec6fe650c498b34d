#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace testsupport {

// Names a row of a table test after its legend column ("leading spaces skipped" becomes
// "leading_spaces_skipped"), so CTest lists what each row shows. Use as the last argument of
// INSTANTIATE_TEST_SUITE_P for parameter types with a `legend` member.
struct LegendName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        std::string name;
        for (const char c : std::string(info.param.legend))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    }
};

// Prints a row as its legend in failure messages instead of a byte dump.
template <class Case>
void PrintLegend(const Case& c, std::ostream* os)
{
    *os << c.legend;
}

}  // namespace testsupport
