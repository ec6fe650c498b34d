/*
 * Table-driven tests of the integer reader. tryReadInteger must turn each text of kCases into the
 * listed 32-bit value or nullopt. readInteger must throw ConvertError quoting the rejected text,
 * and readIntegerOr must fall back only when the text is rejected. The rows fix the accepted
 * syntax: leading spaces but no trailing ones or tabs, at most one sign, decimal, or hex behind $,
 * 0x, 0X, x or X.
 */
#include "timesync/integer_reading.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/legend_name.h"
#include "timesync/convert_error.h"

namespace {

using timesync::readInteger;
using timesync::readIntegerOr;
using timesync::tryReadInteger;

struct IntegerCase {
    const char* legend;
    std::string text;
    // The table compares this optional directly with tryReadInteger's result, so a rejection must
    // give nullopt, not a fallback value.
    std::optional<std::int32_t> expected;  // nullopt: rejected
};

void PrintTo(const IntegerCase& c, std::ostream* os) { testsupport::PrintLegend(c, os); }

class IntegerReadingTable : public testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerReadingTable, ReadsOrRejects)
{
    const auto& c = GetParam();
    // The legend and the quoted text go into the failure message, so a blank or NUL in the input
    // stays visible.
    EXPECT_EQ(tryReadInteger(c.text), c.expected) << c.legend << ": '" << c.text << "'";
}

// Hex is read as 32 bits and then taken as signed: "$80000000" gives -2147483648, and "-$FFFFFFFF"
// negates -1 to 1. Decimal must instead fit the signed range, so "2147483648" and "4294967295" are
// rejected. Leading hex zeros do not count toward the eight-digit limit, so "$000000001" is 1 and
// "$100000000" is rejected.
const IntegerCase kCases[] = {
    {"plain decimal", "123", 123},
    {"leading spaces skipped", " 123", 123},
    {"plus sign", "+5", 5},
    {"negative zero", "-0", 0},
    {"leading zeros are decimal", "007", 7},
    {"trailing space", "123 ", std::nullopt},
    {"blank after sign", "- 5", std::nullopt},
    {"two signs", "+-5", std::nullopt},
    {"empty", "", std::nullopt},
    {"sign only", "+", std::nullopt},
    {"dollar only", "$", std::nullopt},
    {"0x only", "0x", std::nullopt},
    {"exponent", "1e3", std::nullopt},
    {"trailing letters", "12abc", std::nullopt},
    {"zero before dollar", "0$2580", std::nullopt},
    {"tab is no blank", "\t123", std::nullopt},
    {"point", "12.5", std::nullopt},
    {"comma", "12,", std::nullopt},
    {"NUL inside", std::string("1\0" "2", 3), std::nullopt},
    {"dollar hex", "$2580", 9600},
    {"0x hex", "0x2580", 9600},
    {"0X hex", "0X2580", 9600},
    {"x hex", "x2580", 9600},
    {"X hex", "X2580", 9600},
    {"lower-case hex digits", "$ff", 255},
    {"negated hex", "-$10", -16},
    {"largest hex", "$7FFFFFFF", 2147483647},
    {"hex sign bit", "$80000000", -2147483648},
    {"all ones", "$FFFFFFFF", -1},
    {"negated sign bit", "-$80000000", -2147483648},
    {"negated all ones wraps", "-$FFFFFFFF", 1},
    {"nine significant hex digits", "$100000000", std::nullopt},
    {"leading hex zeros free", "$000000001", 1},
    {"largest decimal", "2147483647", 2147483647},
    {"decimal overflow", "2147483648", std::nullopt},
    {"smallest decimal", "-2147483648", -2147483648},
    {"decimal underflow", "-2147483649", std::nullopt},
    {"unsigned 32-bit maximum", "4294967295", std::nullopt},
    {"binary prefix", "%101", std::nullopt},
    {"octal prefix", "&17", std::nullopt},
    {"many digits", "99999999999999999999999999", std::nullopt},
};

// Runs ReadsOrRejects once for each row of kCases, with testsupport::LegendName naming each
// instance.
INSTANTIATE_TEST_SUITE_P(Cases, IntegerReadingTable, testing::ValuesIn(kCases), testsupport::LegendName());

TEST(IntegerReading, RejectionCarriesTheTextInSingleQuotes)
{
    try {
        readInteger(" fast");
        FAIL() << "no error";
    } catch (const timesync::ConvertError& e) {
        // The whole text, leading blank included, sits between single quotes, and no full stop
        // follows.
        EXPECT_STREQ(e.what(), "' fast' is not a valid integer value");
    }
}

TEST(IntegerReading, FallbackOnlyForRejectedText)
{
    // Both unparsable and empty text give the fallback 4800. Valid hex such as "0x2580" still
    // reads as 9600, so the fallback never masks an accepted value.
    EXPECT_EQ(readIntegerOr("abc", 4800), 4800);
    EXPECT_EQ(readIntegerOr("", 4800), 4800);
    EXPECT_EQ(readIntegerOr("0x2580", 4800), 9600);
    EXPECT_EQ(readInteger("-17"), -17);
}

}  // namespace
