/*
 * Checks that platform::separatorsOf reads the date, time and decimal separators from a QLocale,
 * running one parameterized test over a table of locales; each case's legend both names the
 * generated test through LegendName and prints it on failure through PrintLegend.
 */
#include "platform/qt/locale_separators.h"

#include <gtest/gtest.h>

#include "tests/support/legend_name.h"

namespace {

// One locale name with the three separators expected from it, each as a string.
struct SeparatorCase {
    const char* legend;
    const char* locale;
    const char* date;
    const char* time;
    const char* decimal;
};

void PrintTo(const SeparatorCase& c, std::ostream* os)
{
    testsupport::PrintLegend(c, os);
}

class LocaleSeparators : public testing::TestWithParam<SeparatorCase> {};

TEST_P(LocaleSeparators, AreTakenFromTheShortFormatsAndTheDecimalPoint)
{
    const SeparatorCase& c = GetParam();
    const timesync::DateTimeSeparators separators = platform::separatorsOf(QLocale(c.locale));
    EXPECT_EQ(separators.date, c.date);
    EXPECT_EQ(separators.time, c.time);
    EXPECT_EQ(separators.decimal, c.decimal);
}

// The Finnish case expects a point between time parts, not a colon.
INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleSeparators,
    testing::Values(SeparatorCase{"C locale", "C", "/", ":", "."},
                    SeparatorCase{"Dutch", "nl_NL", "-", ":", ","},
                    SeparatorCase{"American", "en_US", "/", ":", "."},
                    SeparatorCase{"German", "de_DE", ".", ":", ","},
                    SeparatorCase{"Finnish time with a point", "fi_FI", ".", ".", ","},
                    SeparatorCase{"ISO dates", "sv_SE", "-", ":", ","},
                    SeparatorCase{"Hungarian point and blank", "hu_HU", ".", ":", ","}),
    testsupport::LegendName{});

}  // namespace
