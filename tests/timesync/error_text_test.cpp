/*
 * Checks withFullStop against a table of messages: a full stop is added only when the last byte
 * sorts above '.', and the expected text is compared for each row.
 */
#include "timesync/error_text.h"

#include <gtest/gtest.h>

namespace {

TEST(ErrorText, FullStopOnlyAfterCharactersAboveThePoint)
{
    // Traced rows: '/' (0x2F) and '7' get a stop, while '-' (0x2D), '.' itself, ',' and '\n' do
    // not. The byte 0xA9 also gets one, so it is compared as unsigned. An empty message stays
    // empty.
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"'abc' is not a valid integer value", "'abc' is not a valid integer value."},
        {"Unable to write to /x/y.ini", "Unable to write to /x/y.ini."},
        {"List index out of bounds (5)", "List index out of bounds (5)"},
        {"Unable to open com port (win error code: 2)", "Unable to open com port (win error code: 2)"},
        {"ends in a digit 7", "ends in a digit 7."},
        {"question?", "question?."},
        {"colon:", "colon:."},
        {"already.", "already."},
        {"bang!", "bang!"},
        {"quote'", "quote'"},
        {"comma,", "comma,"},
        {"dash-", "dash-"},
        {"blank ", "blank "},
        {"slash/", "slash/."},
        {"line end\n", "line end\n"},
        {"non-ASCII \xc3\xa9", "non-ASCII \xc3\xa9."},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(timesync::withFullStop(c.message), c.shown) << c.message;
}

}  // namespace
