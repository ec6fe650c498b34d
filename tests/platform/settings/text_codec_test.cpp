/*
 * Checks conversion between UTF-8 and Windows-1252 in both directions, and the test helpers that
 * convert UTF-8 to and from UTF-16LE. A table of rows drives the Windows-1252 test; rows whose
 * conversion loses text turn roundTrips off, since a '?' cannot convert back to what it replaced.
 */
#include "platform/settings/text_codec.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/legend_name.h"
#include "tests/support/utf16le.h"

namespace {

using namespace std::string_literals;

struct CodecCase {
    const char* legend;
    std::string utf8;
    std::string windows1252;  // what utf8 converts to
    bool roundTrips;          // whether windows1252 converts back to utf8
};

void PrintTo(const CodecCase& c, std::ostream* os) { testsupport::PrintLegend(c, os); }

class Windows1252Table : public testing::TestWithParam<CodecCase> {};

TEST_P(Windows1252Table, ConvertsBothWays)
{
    const auto& c = GetParam();
    EXPECT_EQ(platform::windows1252FromUtf8(c.utf8), c.windows1252);
    if (c.roundTrips) {
        EXPECT_EQ(platform::utf8FromWindows1252(c.windows1252), c.utf8);
    }
}

const CodecCase kWindows1252Cases[] = {
    {"ascii unchanged", "Port=COM3", "Port=COM3", true},
    {"latin letters are single bytes", "caf\xC3\xA9 \xC3\xBF", "caf\xE9 \xFF", true},
    {"euro sign in the 0x80 block", "\xE2\x82\xAC", "\x80", true},
    {"last of the 0x80 block", "\xC5\xB8", "\x9F", true},
    {"unassigned byte is its control character", "\xC2\x81", "\x81", true},
    {"greek letter has no byte", "\xCE\xA9", "?", false},
    {"character beyond the BMP is one question mark", "a\xF0\x9F\x98\x80z", "a?z", false},
    {"stray continuation byte", "a\x80z", "a?z", false},
    {"overlong slash", "\xC0\xAF", "??", false},
    {"cut-off character", "\xE2\x82", "??", false},
    {"encoded surrogate", "\xED\xA0\x80", "???", false},
    {"NUL kept", "a\0b"s, "a\0b"s, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, Windows1252Table, testing::ValuesIn(kWindows1252Cases), testsupport::LegendName());

// All 256 byte values, the unassigned ones included, survive a trip to UTF-8 and back unchanged.
TEST(Windows1252, EveryByteComesBackAsItself)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(platform::windows1252FromUtf8(platform::utf8FromWindows1252(all)), all);
}

TEST(Utf16le, CharactersOfEverySizeConvertBothWays)
{
    const std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // A é € and an emoji
    // Each code unit is stored low byte first, and the emoji takes two units, a surrogate pair, so
    // four bytes.
    const std::string bytes = "A\0\xE9\0\xAC\x20\x3D\xD8\x00\xDE"s;
    EXPECT_EQ(testsupport::utf16leFromUtf8(text), bytes);
    EXPECT_EQ(testsupport::utf8FromUtf16le(bytes), text);
}

TEST(Utf16le, BrokenInputBecomesReplacementCharacters)
{
    const std::string replacement = "\xEF\xBF\xBD";
    EXPECT_EQ(testsupport::utf8FromUtf16le("\x3D\xD8" "A\0"s), replacement + "A") << "high surrogate without partner";
    EXPECT_EQ(testsupport::utf8FromUtf16le("\x00\xDE"s), replacement) << "low surrogate alone";
    // A trailing odd byte is dropped rather than replaced.
    EXPECT_EQ(testsupport::utf8FromUtf16le("A\0B"s), "A") << "odd final byte";
    EXPECT_EQ(testsupport::utf16leFromUtf8("\xFF"), "\xFD\xFF") << "invalid UTF-8 byte";
}

}  // namespace
