/*
 * Checks designFaults, which lists what is wrong with a form design, and the lookups and placing
 * that FormDesign offers. A sound design must give no faults. Each broken row changes that design
 * in one way and must give exactly the one fault it names, so a row that breaks something else too
 * fails the count. A second table checks fittingPixelSize, which tries text sizes from the
 * designed size down and stops at the first that fits.
 */
#include "platform/ui/form_design.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/legend_name.h"

namespace {

using platform::ControlDesign;
using platform::ControlKind;
using platform::FormDesign;
using platform::MenuItemDesign;

// A sound design: a panel holding a box and a button, a group box holding two radio buttons.
std::vector<ControlDesign> soundControls()
{
    // A child's place is relative to its parent: Box and Go lie within Panel's rectangle, One and
    // Two within Group's.
    return {
        {.name = "Panel", .id = 1, .kind = ControlKind::Panel, .place = {0, 0, 100, 50}},
        {.name = "Box", .id = 2, .kind = ControlKind::Edit, .parent = "Panel", .place = {4, 4, 60, 21}},
        {.name = "Go", .id = 3, .kind = ControlKind::Button, .parent = "Panel", .place = {4, 26, 60, 21}},
        {.name = "Group", .id = 4, .kind = ControlKind::GroupBox, .place = {110, 0, 80, 60}},
        {.name = "One", .id = 5, .kind = ControlKind::RadioButton, .parent = "Group", .place = {8, 18, 60, 17}},
        {.name = "Two", .id = 6, .kind = ControlKind::RadioButton, .parent = "Group", .place = {8, 38, 60, 17}},
    };
}

// breakIt receives the sound controls, the tab order, an empty menu and an empty design, and
// changes one of them.
struct BrokenDesign {
    const char* legend;
    std::function<void(std::vector<ControlDesign>&, std::vector<std::string_view>&, std::vector<MenuItemDesign>&,
                       FormDesign&)>
        breakIt;
    // The one fault text designFaults must return.
    const char* fault;
};

void PrintTo(const BrokenDesign& c, std::ostream* os)
{
    testsupport::PrintLegend(c, os);
}

class FormDesignFaults : public testing::TestWithParam<BrokenDesign> {};

TEST(FormDesignTest, SoundDesignHasNoFaultAndPlacesControlsByTheirParents)
{
    const std::vector<ControlDesign> controls = soundControls();
    const std::string_view order[] = {"Box", "Go", "One", "Two"};
    const MenuItemDesign menu[] = {{.name = "File", .text = "File"}, {.name = "Quit", .id = 9, .text = "Quit", .parent = "File"}};
    const FormDesign design{.controls = controls, .tabOrder = order, .menuBar = "Menu", .menu = menu};
    EXPECT_EQ(platform::designFaults(design), std::vector<std::string>{});
    // Two's place {8, 38, 60, 17} is moved by Group's origin {110, 0}, giving {118, 38, 60, 17} in
    // the form.
    EXPECT_EQ(design.placeInForm(*design.control("Two")), (platform::Place{118, 38, 60, 17}));
    // Looking up by the number 3 and by the name "Go" gives the same control.
    EXPECT_EQ(design.control(3), design.control("Go"));
}

TEST_P(FormDesignFaults, AreFound)
{
    std::vector<ControlDesign> controls = soundControls();
    std::vector<std::string_view> order = {"Box", "Go", "One", "Two"};
    std::vector<MenuItemDesign> menu;
    FormDesign design;
    // breakIt runs before the fields are copied into the design, so its changes to the controls,
    // order and menu take effect, and fields it sets on the design itself, such as menuBar, stay.
    GetParam().breakIt(controls, order, menu, design);
    design.controls = controls;
    design.tabOrder = order;
    design.menu = menu;
    const std::vector<std::string> faults = platform::designFaults(design);
    ASSERT_EQ(faults.size(), 1u) << testing::PrintToString(faults);
    EXPECT_EQ(faults[0], GetParam().fault);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormDesignFaults,
    testing::Values(
        BrokenDesign{"name twice", [](auto& c, auto& o, auto&, auto&) {
                         // Renaming Go to Box gives the duplicate; the tab order no longer names
                         // Go, which now does not exist, so no second fault is added.
                         c[2].name = "Box";
                         o = {"Box", "One", "Two"};
                     },
                     "the name \"Box\" is given twice"},
        BrokenDesign{"number twice", [](auto& c, auto&, auto&, auto&) { c[5].id = 5; },
                     "the number 5 of \"Two\" is given twice"},
        BrokenDesign{"parent after the control", [](auto& c, auto&, auto&, auto&) { std::swap(c[0], c[1]); },
                     "\"Box\" sits in \"Panel\", which is no panel or group box listed before it"},
        BrokenDesign{"radio button on a panel", [](auto& c, auto& o, auto&, auto&) {
                         // Go becomes a radio button while it still sits in Panel rather than a
                         // group box.
                         c[2].kind = ControlKind::RadioButton;
                         o = {"Box", "Go", "One", "Two"};
                     },
                     "the radio button \"Go\" sits in no group box"},
        BrokenDesign{"tab order misses a control", [](auto&, auto& o, auto&, auto&) { o.pop_back(); },
                     "the tab order misses \"Two\""},
        BrokenDesign{"tab order names a panel", [](auto&, auto& o, auto&, auto&) { o.push_back("Panel"); },
                     "the tab order names \"Panel\", which takes no focus"},
        BrokenDesign{"panel's stops apart", [](auto&, auto& o, auto&, auto&) { o = {"Box", "One", "Two", "Go"}; },
                     "the tab stops in \"Panel\" do not follow one another"},
        BrokenDesign{"item that is not there", [](auto& c, auto&, auto&, auto&) { c[1].selected = 0; },
                     "\"Box\" chooses an item it does not have"},
        BrokenDesign{"menu command with a control's number", [](auto&, auto&, auto& m, auto& d) {
                         // The entry's number 3 is also that of the Go button.
                         m = {{.name = "Quit", .id = 3, .text = "Quit"}};
                         d.menuBar = "Menu";
                     },
                     "the number 3 of the menu entry \"Quit\" is given twice"},
        BrokenDesign{"default button that is a box", [](auto&, auto&, auto&, auto& d) { d.defaultButton = "Box"; },
                     "the default or cancel button \"Box\" is no button"}),
    testsupport::LegendName{});

// A text as a toolkit would measure it: `perPixel` pixels of width for each pixel of size.
struct FitCase {
    const char* legend;
    int largest;
    // A size fits when size times perPixel is at most room: with 20 and 280, size 16 gives 320 and
    // 15 gives 300, both too wide, and 14 gives exactly 280.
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

// measured records each size handed to the fit test, so the order of trying is checked as well as
// the result.
TEST_P(FittingPixelSize, IsTheLargestThatFitsTriedFromTheDesignedSizeDown)
{
    const FitCase& c = GetParam();
    std::vector<int> measured;
    EXPECT_EQ(platform::fittingPixelSize(c.largest,
                                         [&](int pixelSize) {
                                             measured.push_back(pixelSize);
                                             return pixelSize * c.perPixel <= c.room;
                                         }),
              c.size);
    EXPECT_EQ(measured, c.measured);
}

// When no size fits, 9 is returned without being measured: the row designed at 12 measures only
// 12, 11 and 10, and the row designed at 9 measures nothing.
INSTANTIATE_TEST_SUITE_P(
    Texts, FittingPixelSize,
    testing::Values(FitCase{"fits at the designed size", 16, 10, 300, 16, {16}},
                    FitCase{"fits two sizes down", 16, 20, 280, 14, {16, 15, 14}},
                    FitCase{"fits at no size: the smallest, unmeasured", 12, 100, 300, 9, {12, 11, 10}},
                    FitCase{"designed at the smallest", 9, 100, 300, 9, {}}),
    testsupport::LegendName{});

}  // namespace
