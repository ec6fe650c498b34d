/*
 * Checks the ASCII case helpers. Each parameter case gives a text with its expected lower and
 * upper forms, which are checked against both conversions and against case-blind equality. Single
 * tests cover unequal lengths, bytes next to the letters, and UTF-16 units beyond ASCII.
 */
#include "text/ascii_case.h"

#include "tests/support/legend_name.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

struct FoldCase {
    const char* legend;
    std::string text;
    std::string lower;
    std::string upper;
};

// This lets gtest name a failing case by its legend instead of printing its bytes.
void PrintTo(const FoldCase& c, std::ostream* os)
{
    testsupport::PrintLegend(c, os);
}

class AsciiFolding : public testing::TestWithParam<FoldCase> {};

TEST_P(AsciiFolding, ChangesTheAsciiLettersAlone)
{
    const FoldCase& c = GetParam();
    EXPECT_EQ(text::toLowerAscii(c.text), c.lower);
    EXPECT_EQ(text::toUpperAscii(c.text), c.upper);
    // Equality is checked in both argument orders: the text against its lower form, and the upper
    // form against the text.
    EXPECT_TRUE(text::equalIgnoringAsciiCase(c.text, c.lower));
    EXPECT_TRUE(text::equalIgnoringAsciiCase(c.upper, c.text));
}

// The NUL case builds its strings with an explicit length of 3, because the literal on its own
// would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    AsciiCase, AsciiFolding,
    testing::Values(
        FoldCase{"the alphabet", "AbCdEfGhIjKlMnOpQrStUvWxYz", "abcdefghijklmnopqrstuvwxyz",
                 "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        // '@' and '[' border 'A' to 'Z', '`' and '{' border 'a' to 'z'.
        FoldCase{"neighbours of the letters stay", "@AZ[`az{", "@az[`az{", "@AZ[`AZ{"},
        FoldCase{"digits and signs stay", "COM1 .html_9", "com1 .html_9", "COM1 .HTML_9"},
        FoldCase{"UTF-8 and Latin-1 bytes stay", "\xC3\x84rger \xC4 \xFF", "\xC3\x84rger \xC4 \xFF",
                 "\xC3\x84RGER \xC4 \xFF"},
        FoldCase{"NUL stays", std::string("A\0b", 3), std::string("a\0b", 3), std::string("A\0B", 3)},
        FoldCase{"empty", "", "", ""}),
    testsupport::LegendName());

// Lengths must match, so a case-blind prefix match counts as unequal.
TEST(AsciiCase, EqualityNeedsTheSameLengthAndTheSameNonLetters)
{
    EXPECT_FALSE(text::equalIgnoringAsciiCase("COM1", "com"));
    EXPECT_FALSE(text::equalIgnoringAsciiCase("com", "COM1"));
    EXPECT_FALSE(text::equalIgnoringAsciiCase("a@", "a`"));  // '@' + 32 is '`'
    EXPECT_FALSE(text::equalIgnoringAsciiCase("\xC4", "\xE4"));  // Latin-1 Ä and ä
}

TEST(AsciiCase, UnitsBeyondAsciiAreNotFoldedInUtf16)
{
    EXPECT_TRUE(text::equalIgnoringAsciiCase(u"[ComPort]", u"[COMPORT]"));
    EXPECT_FALSE(text::equalIgnoringAsciiCase(u"\u00C4", u"\u00E4"));  // Ä, ä
    EXPECT_FALSE(text::equalIgnoringAsciiCase(u"\uFF21", u"\uFF41"));  // fullwidth A, a
    EXPECT_FALSE(text::equalIgnoringAsciiCase(u"I", u"\u0131"));       // dotless i
    // 'A' + 0x100 is U+0141, whose low byte equals 'A'. Staying unchanged shows that the whole
    // unit is tested, not just its low byte.
    EXPECT_EQ(text::lowerAscii(char16_t(u'A' + 0x100)), char16_t(u'A' + 0x100));
}

}  // namespace
