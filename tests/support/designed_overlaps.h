#pragma once

#include "tests/support/form_layout.h"

namespace solvane_test {

// The controls of the English edition's windows that overlap by design: each drop-down box
// of the Comport dialog reaches two pixels into the label below it. The main window has none.
inline constexpr testsupport::Overlap kComportBoxesOverTheirLabels[] = {
    {"ComboBox5", "Label5"}, {"ComboBox1", "Label1"}, {"ComboBox2", "Label2"},
    {"ComboBox3", "Label3"}, {"ComboBox4", "Label4"},
};

}  // namespace solvane_test
