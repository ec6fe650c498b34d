/*
 * Checks errorBoxText, which turns a caught exception into the text of an error box. It shows the
 * innermost non-empty message of a chain of nested exceptions. A text ending in a closing
 * parenthesis keeps its ending, while the other messages get a full stop. A thrown object that is
 * no std::exception gives a fixed text.
 */
#include "platform/ui/error_box.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "tests/support/legend_name.h"

namespace {

struct ErrorTextCase {
    const char* legend;
    std::function<void()> fail;
    std::string shown;
};

void PrintTo(const ErrorTextCase& c, std::ostream* os)
{
    testsupport::PrintLegend(c, os);
}

class ErrorBoxText : public testing::TestWithParam<ErrorTextCase> {};

TEST_P(ErrorBoxText, ShowsTheMessageWithTheFullStopRule)
{
    // The failure is caught into an exception_ptr, the form errorBoxText takes; ASSERT_TRUE stops
    // the row if fail did not throw at all.
    std::exception_ptr error;
    try {
        GetParam().fail();
    } catch (...) {
        error = std::current_exception();
    }
    ASSERT_TRUE(error);
    EXPECT_EQ(platform::errorBoxText(error), GetParam().shown);
}

// std::throw_with_nested throws outer with the inner exception stored inside it, making a
// two-level chain.
void failWithNested(const char* outer, const char* inner)
{
    try {
        throw std::runtime_error(inner);
    } catch (...) {
        std::throw_with_nested(std::runtime_error(outer));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorBoxText,
    testing::Values(
        ErrorTextCase{"path gets a full stop",
                      [] { throw std::runtime_error("Unable to write to /home/ann/GPSdata.ini"); },
                      "Unable to write to /home/ann/GPSdata.ini."},
        ErrorTextCase{"closing parenthesis keeps the text",
                      [] { throw std::runtime_error("Unable to open com port (win error code: 2)"); },
                      "Unable to open com port (win error code: 2)"},
        ErrorTextCase{"non ASCII ending gets a full stop",
                      [] { throw std::runtime_error("Kan niet schrijven naar /tmp/caf\xc3\xa9"); },
                      "Kan niet schrijven naar /tmp/caf\xc3\xa9."},
        ErrorTextCase{"innermost nested message is shown", [] { failWithNested("Outer", "Port COM3 is busy"); },
                      "Port COM3 is busy."},
        ErrorTextCase{"empty nested message leaves the outer one", [] { failWithNested("Outer failure", ""); },
                      "Outer failure."},
        ErrorTextCase{"object that is no exception", [] { throw 42; }, "An unexpected error occurred."}),
    testsupport::LegendName{});

}  // namespace
