// The designs of the English edition's windows as written: every window base can build
// them, and by their own places they are sound layouts. The windows built from them are
// checked against them in qt/ and win32/.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solvane/comport_dialog_design.h"
#include "solvane/main_form_design.h"
#include "tests/support/designed_overlaps.h"
#include "tests/support/form_layout.h"

namespace {

using testsupport::asDesigned;
using testsupport::layoutFaults;

TEST(DesignLayoutTest, MainWindowDesignIsBuildableAndSound)
{
    const platform::FormDesign& design = solvane::kMainFormDesign;
    EXPECT_EQ(platform::designFaults(design), std::vector<std::string>{});
    EXPECT_EQ(layoutFaults(design, asDesigned(design)), std::vector<std::string>{});
}

TEST(DesignLayoutTest, ComportDialogDesignIsBuildableAndSound)
{
    const platform::FormDesign& design = solvane::kComportDialogDesign;
    EXPECT_EQ(platform::designFaults(design), std::vector<std::string>{});
    EXPECT_EQ(layoutFaults(design, asDesigned(design), 96, solvane_test::kComportBoxesOverTheirLabels),
              std::vector<std::string>{});
}

// Every text the behaviour writes has its control in the design, as a box or a label.
TEST(DesignLayoutTest, BehavioursTextsHaveTheirControls)
{
    using Text = solvane::MainFormText;
    for (const Text text : {Text::Edit1, Text::Edit_Data, Text::Edit2, Text::Edit3, Text::Label1, Text::Label3}) {
        const platform::ControlDesign* control = solvane::kMainFormDesign.control(solvane::controlOf(text));
        ASSERT_NE(control, nullptr) << solvane::controlOf(text);
        EXPECT_TRUE(control->kind == platform::ControlKind::Edit || control->kind == platform::ControlKind::Label);
    }
    using Combo = solvane::SettingsFormControls::Combo;
    for (const Combo box : {Combo::ComboBox1, Combo::ComboBox2, Combo::ComboBox3, Combo::ComboBox4, Combo::ComboBox5}) {
        const platform::ControlDesign* control = solvane::kComportDialogDesign.control(solvane::controlOf(box));
        ASSERT_NE(control, nullptr) << solvane::controlOf(box);
        EXPECT_EQ(control->kind, platform::ControlKind::ComboBox);
    }
}

}  // namespace
