/*
 * Checks how the date, time and decimal separators are read from Windows locale pictures. A table
 * of cases feeds separatorsOf the short date, short time and decimal strings directly, and a
 * second test writes values into the user's locale settings and reads them back through
 * userSeparators. The table fixes the rules: a separator is the text between a picture's first two
 * fields, with quotes removed. Text made only of blanks counts as no separator. Where a picture
 * yields none, "/", ":" and "." stand.
 */
#include "platform/win32/shell/locale_separators.h"

#include <gtest/gtest.h>

#include <string>

#include <windows.h>

#include "tests/support/legend_name.h"

namespace {

// The three strings Windows would report, as wide text, and the three UTF-8 separators expected
// from them.
struct PictureCase {
    const char* legend;
    const wchar_t* shortDate;
    const wchar_t* shortTime;
    const wchar_t* decimal;
    const char* date;
    const char* time;
    const char* decimalSeparator;
};

void PrintTo(const PictureCase& c, std::ostream* os)
{
    testsupport::PrintLegend(c, os);
}

class PictureSeparators : public testing::TestWithParam<PictureCase> {};

TEST_P(PictureSeparators, AreTheTextBetweenTheFirstTwoFields)
{
    const PictureCase& c = GetParam();
    const timesync::DateTimeSeparators separators = platform::win32::separatorsOf(c.shortDate, c.shortTime, c.decimal);
    EXPECT_EQ(separators.date, c.date);
    EXPECT_EQ(separators.time, c.time);
    EXPECT_EQ(separators.decimal, c.decimalSeparator);
}

// In the Hungarian case the blank after the point is not kept, and text before the first field is
// skipped. The decimal string is passed through as given, and an empty one falls back to ".".
INSTANTIATE_TEST_SUITE_P(
    WindowsPictures, PictureSeparators,
    testing::Values(PictureCase{"American", L"M/d/yyyy", L"h:mm tt", L".", "/", ":", "."},
                    PictureCase{"Dutch", L"d-M-yyyy", L"HH:mm", L",", "-", ":", ","},
                    PictureCase{"German", L"dd.MM.yyyy", L"HH:mm", L",", ".", ":", ","},
                    PictureCase{"Finnish time with a point", L"d.M.yyyy", L"H.mm", L",", ".", ".", ","},
                    PictureCase{"Hungarian point and blank", L"yyyy. MM. dd.", L"H:mm", L",", ".", ":", ","},
                    PictureCase{"quoted separator", L"yyyy'-'MM'-'dd", L"HH'h'mm", L".", "-", "h", "."},
                    PictureCase{"quoted text before the first field", L"'Day' d/M/yyyy", L"'at' H:mm", L".", "/",
                                ":", "."},
                    PictureCase{"blanks alone keep the defaults", L"d MMM yyyy", L"HH mm", L".", "/", ":", "."},
                    PictureCase{"empty values keep the defaults", L"", L"", L"", "/", ":", "."},
                    PictureCase{"a picture of one field keeps the default", L"yyyy", L"HH", L",", "/", ":", ","}),
    testsupport::LegendName{});

// Pictures the user has changed in the system's settings (the registry's user values) are
// the ones the program takes. The user's own values come back afterwards.
TEST(UserSeparators, FollowTheUsersCustomisedFormats)
{
    // The user's current values are saved first, so the test can put them back after it has
    // overwritten them.
    const LCTYPE types[] = {LOCALE_SSHORTDATE, LOCALE_SSHORTTIME, LOCALE_SDECIMAL};
    std::wstring saved[3];
    for (int i = 0; i < 3; ++i) {
        wchar_t value[128] = {};
        GetLocaleInfoW(LOCALE_USER_DEFAULT, types[i], value, 128);
        saved[i] = value;
    }
    // Pictures whose separators differ from the defaults, so the result can only have come from
    // these values.
    const wchar_t* dutch[] = {L"d-M-yyyy", L"H.mm", L","};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, types[i], dutch[i])) << GetLastError();

    const timesync::DateTimeSeparators separators = platform::win32::userSeparators();

    // The saved values are restored before anything is checked, so a failed expectation does not
    // leave the user's settings changed.
    for (int i = 0; i < 3; ++i)
        SetLocaleInfoW(LOCALE_USER_DEFAULT, types[i], saved[i].c_str());
    EXPECT_EQ(separators.date, "-");
    EXPECT_EQ(separators.time, ".");
    EXPECT_EQ(separators.decimal, ",");
}

}  // namespace
