#pragma once

#include <string_view>

#include "platform/ui/form_design.h"
#include "solvane/settings_form_controls.h"

namespace solvane {

// The design of the English edition's Comport dialog, TForm2, that every front-end builds: a
// client area of 186 x 155 pixels in the dialog's font, centred over the main window, with a
// typable drop-down box for each port setting, "Select" and the "No date change" box. It has
// no default and no cancel button.

namespace comport_dialog_design {

// The controls' numbers.
enum ControlId : int {
    IdComboBox5 = 101,
    IdLabel5,
    IdComboBox1,
    IdLabel1,
    IdComboBox2,
    IdLabel2,
    IdComboBox3,
    IdLabel3,
    IdComboBox4,
    IdLabel4,
    IdButton1,
    IdCheckBox1,
};

using platform::ControlKind;

inline constexpr std::string_view kBaudItems[] = {"1200", "2400", "4800", "9600", "19200", "38400", "57600"};
inline constexpr std::string_view kDataBitsItems[] = {"7", "8"};
inline constexpr std::string_view kStopBitsItems[] = {"1", "2"};
inline constexpr std::string_view kParityItems[] = {"None", "Odd", "Even", "Mark", "Space"};

inline constexpr platform::ControlDesign kControls[] = {
    {.name = "ComboBox5", .id = IdComboBox5, .kind = ControlKind::ComboBox, .place = {8, 8, 73, 21}, .text = "COM1"},
    {.name = "Label5", .id = IdLabel5, .kind = ControlKind::Label, .place = {8, 27, 19, 14}, .text = "Port"},
    {.name = "ComboBox1", .id = IdComboBox1, .kind = ControlKind::ComboBox, .place = {112, 8, 61, 21},
     .text = "4800", .items = kBaudItems},
    {.name = "Label1", .id = IdLabel1, .kind = ControlKind::Label, .place = {112, 27, 24, 13}, .text = "Baud"},
    {.name = "ComboBox2", .id = IdComboBox2, .kind = ControlKind::ComboBox, .place = {8, 55, 73, 21},
     .items = kDataBitsItems, .selected = 1},
    {.name = "Label2", .id = IdLabel2, .kind = ControlKind::Label, .place = {8, 74, 43, 13}, .text = "Data bits"},
    {.name = "ComboBox3", .id = IdComboBox3, .kind = ControlKind::ComboBox, .place = {112, 55, 61, 21},
     .items = kStopBitsItems, .selected = 0},
    {.name = "Label3", .id = IdLabel3, .kind = ControlKind::Label, .place = {112, 74, 42, 13}, .text = "Stop bits"},
    {.name = "ComboBox4", .id = IdComboBox4, .kind = ControlKind::ComboBox, .place = {8, 101, 72, 21},
     .items = kParityItems, .selected = 0},
    {.name = "Label4", .id = IdLabel4, .kind = ControlKind::Label, .place = {8, 120, 28, 13}, .text = "Parity"},
    {.name = "Button1", .id = IdButton1, .kind = ControlKind::Button, .place = {112, 99, 61, 25}, .text = "Select",
     .toolTip = "Save to INI file"},
    {.name = "CheckBox1", .id = IdCheckBox1, .kind = ControlKind::CheckBox, .place = {81, 130, 97, 17},
     .text = "No date change", .toolTip = "For GPS units with faulty date in $GPRMC"},
};

// Select first: Enter right after the dialog opens presses it.
inline constexpr std::string_view kTabOrder[] = {
    "Button1", "ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4", "ComboBox5", "CheckBox1",
};

}  // namespace comport_dialog_design

inline constexpr platform::FormDesign kComportDialogDesign{
    .name = "Form2",
    .caption = "Comport",
    .clientWidth = 186,
    .clientHeight = 155,
    .font = &platform::kDialogFont,
    .controls = comport_dialog_design::kControls,
    .tabOrder = comport_dialog_design::kTabOrder,
};

// The combo box of each setting the behaviour reads and writes.
constexpr std::string_view controlOf(SettingsFormControls::Combo box)
{
    using Combo = SettingsFormControls::Combo;
    switch (box) {
    case Combo::ComboBox1: return "ComboBox1";
    case Combo::ComboBox2: return "ComboBox2";
    case Combo::ComboBox3: return "ComboBox3";
    case Combo::ComboBox4: return "ComboBox4";
    case Combo::ComboBox5: return "ComboBox5";
    }
    return {};
}

}  // namespace solvane
