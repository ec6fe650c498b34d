/*
 * Checks fittingPixelSize, which tries pixel sizes from the designed one downward through a
 * measuring callback and returns the first size that fits. Each case records the sizes measured:
 * nine is the smallest, never measured, and returned when no larger size fits.
 */
#include "solvane-nl/font_fitting.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/legend_name.h"

namespace {

using solvane_nl::fittingPixelSize;

// A text as a toolkit would measure it: `perPixel` pixels of width for each pixel of size.
struct FitCase {
    const char* legend;
    int largest;
    int perPixel;
    int room;
    int size;
    std::vector<int> measured;  // the sizes tried, in order
};

void PrintTo(const FitCase& c, std::ostream* os)
{
    testsupport::PrintLegend(c, os);
}

class FittingPixelSize : public testing::TestWithParam<FitCase> {};

TEST_P(FittingPixelSize, IsTheLargestThatFitsTriedFromTheDesignedSizeDown)
{
    const FitCase& c = GetParam();
    std::vector<int> measured;
    EXPECT_EQ(fittingPixelSize(c.largest,
                               [&](int pixelSize) {
                                   measured.push_back(pixelSize);
                                   // A size fits when size times perPixel stays within room:
                                   // 16×20=320 and 15×20=300 exceed 280, and 14×20=280 fits.
                                   return pixelSize * c.perPixel <= c.room;
                               }),
              c.size);
    EXPECT_EQ(measured, c.measured);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FittingPixelSize,
    testing::Values(FitCase{"fits at the designed size", 16, 10, 300, 16, {16}},
                    FitCase{"fits two sizes down", 16, 20, 280, 14, {16, 15, 14}},
                    FitCase{"fits at no size: the smallest, unmeasured", 12, 100, 300, 9, {12, 11, 10}},
                    FitCase{"designed at the smallest", 9, 100, 300, 9, {}}),
    testsupport::LegendName{});

}  // namespace
