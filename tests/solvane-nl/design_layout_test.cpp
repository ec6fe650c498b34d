// The designs of the Dutch edition's windows as written: every window base can build them,
// and by their own places they are sound layouts. The windows built from them are checked
// against them in qt/ and win32/.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solvane-nl/com_setup_frm_design.h"
#include "solvane-nl/main_form_design.h"
#include "tests/support/form_layout.h"

namespace {

using testsupport::asDesigned;
using testsupport::layoutFaults;

// The lamp's rim reaches a pixel into the "Data" label beneath it.
constexpr testsupport::Overlap kLampOverItsLabel[] = {{"ComLed6", "Label6"}};

TEST(NlDesignLayoutTest, MainWindowDesignIsBuildableAndSound)
{
    const platform::FormDesign& design = solvane_nl::kMainFormDesign;
    EXPECT_EQ(platform::designFaults(design), std::vector<std::string>{});
    EXPECT_EQ(layoutFaults(design, asDesigned(design), 96, kLampOverItsLabel), std::vector<std::string>{});
}

TEST(NlDesignLayoutTest, ConfigDialogDesignIsBuildableAndSound)
{
    const platform::FormDesign& design = solvane_nl::kComSetupFrmDesign;
    EXPECT_EQ(platform::designFaults(design), std::vector<std::string>{});
    EXPECT_EQ(layoutFaults(design, asDesigned(design)), std::vector<std::string>{});
}

// Every text the behaviour reads and writes has its box in the design.
TEST(NlDesignLayoutTest, BehavioursTextsHaveTheirBoxes)
{
    using Text = solvane_nl::MainFormText;
    for (const Text text : {Text::Edit1, Text::Edit_Data, Text::Edit2}) {
        const platform::ControlDesign* control = solvane_nl::kMainFormDesign.control(solvane_nl::controlOf(text));
        ASSERT_NE(control, nullptr) << solvane_nl::controlOf(text);
        EXPECT_EQ(control->kind, platform::ControlKind::Edit);
    }
}

}  // namespace
