/*
 * Checks that solvane::separatorsOf takes the date, time and decimal separators from the QLocale
 * it is given, for the C locale and four named ones. Each case compares all three strings, and
 * Finnish is the only case whose time separator is not a colon.
 */
#include "solvane/locale_separators.h"

#include <gtest/gtest.h>

#include <QLocale>

#include "tests/support/legend_name.h"

namespace {

struct SeparatorCase {
    const char* legend;
    const char* locale;
    timesync::DateTimeSeparators expected;
};

// Prints only the legend, so a failing case is reported by it rather than by its raw fields.
void PrintTo(const SeparatorCase& c, std::ostream* os)
{
    testsupport::PrintLegend(c, os);
}

class LocaleSeparators : public testing::TestWithParam<SeparatorCase> {};

TEST_P(LocaleSeparators, AreTheLocalesOwn)
{
    const timesync::DateTimeSeparators s = solvane::separatorsOf(QLocale(GetParam().locale));
    EXPECT_EQ(s.date, GetParam().expected.date);
    EXPECT_EQ(s.time, GetParam().expected.time);
    EXPECT_EQ(s.decimal, GetParam().expected.decimal);
}

INSTANTIATE_TEST_SUITE_P(Cases, LocaleSeparators,
                         testing::Values(SeparatorCase{"C", "C", {"/", ":", "."}},
                                         SeparatorCase{"English US", "en_US", {"/", ":", "."}},
                                         SeparatorCase{"German", "de_DE", {".", ":", ","}},
                                         SeparatorCase{"Dutch", "nl_NL", {"-", ":", ","}},
                                         SeparatorCase{"Finnish", "fi_FI", {".", ".", ","}}),
                         testsupport::LegendName{});

}  // namespace
