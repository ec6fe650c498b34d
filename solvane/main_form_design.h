/*
 * The English main window, described as constant data: control ids, a control table giving each
 * control's kind, place, text, font, colour, parent and initial state, the tab order, a two-level
 * menu, and the form record that ties these together under one name. Controls refer to their
 * parent by name, and each parent is listed before its children. controlOf links the behaviour's
 * MainFormText values to these control names.
 */
#pragma once

#include <string_view>

#include "platform/ui/form_design.h"
#include "solvane/main_form_controls.h"
#include "timesync/shared_texts.h"

namespace solvane {

// The design of the English edition's main window, TForm1, that every front-end builds: a
// sky blue client area of 528 x 227 pixels below the menu bar (Settings > Comport, Help),
// centred on the screen, with the status line, the time boxes, the clock mode and the port
// panel.

namespace main_form_design {

// The controls' and menu commands' numbers.
enum ControlId : int {
    // Ids count up from 101 in declaration order, so IdEdit_Data is 102 and IdPanel2 is 118. The
    // menu commands start again at 201, apart from every control id.
    IdEdit1 = 101,
    IdEdit_Data,
    IdLabel1,
    IdLabel2,
    IdLabel3,
    IdLabel5,
    IdRadioGroup1,
    IdRadioGroup1Item0,  // "UTC"
    IdRadioGroup1Item1,  // "Local"
    IdButton1,
    IdPanel1,
    IdEdit2,
    IdEdit3,
    IdButton_Open,
    IdButton_close,
    IdLabel4,
    IdLabel6,
    IdPanel2,
    // IdHelp1 follows as 202.
    IdSetupComport1 = 201,
    IdHelp1,
};

using platform::ControlKind;

// Children are placed relative to their parent: Edit2's top of 8 lies inside Panel1, which itself
// starts at 143. "Local" starts checked, so radioGroup1ItemIndex gives 1 until the user picks
// "UTC". Button_close starts disabled, which matches the closed-port state that
// setPortButtons(true, false) sets.
inline constexpr platform::ControlDesign kControls[] = {
    {.name = "Label3", .id = IdLabel3, .kind = ControlKind::Label, .place = {96, 8, 177, 16},
     .text = "GPS time synchronisation", .font = &platform::kStatusLineFont, .textColour = platform::clBlue},
    {.name = "Label5", .id = IdLabel5, .kind = ControlKind::Label, .place = {192, 29, 138, 13},
     .text = "(Must be run as administrator)"},
    {.name = "Edit1", .id = IdEdit1, .kind = ControlKind::Edit, .place = {96, 56, 153, 21}},
    {.name = "Edit_Data", .id = IdEdit_Data, .kind = ControlKind::Edit, .place = {273, 56, 145, 21}},
    {.name = "Label1", .id = IdLabel1, .kind = ControlKind::Label, .place = {96, 83, 44, 13}, .text = "GPS time"},
    {.name = "Label2", .id = IdLabel2, .kind = ControlKind::Label, .place = {273, 83, 93, 13},
     .text = "Computer date/time"},
    {.name = "RadioGroup1", .id = IdRadioGroup1, .kind = ControlKind::GroupBox, .place = {444, 48, 76, 65},
     .text = "UTC/Local"},
    {.name = "RadioGroup1_0", .id = IdRadioGroup1Item0, .kind = ControlKind::RadioButton, .parent = "RadioGroup1",
     .place = {8, 18, 64, 20}, .text = timesync::kUtcText},
    {.name = "RadioGroup1_1", .id = IdRadioGroup1Item1, .kind = ControlKind::RadioButton, .parent = "RadioGroup1",
     .place = {8, 40, 64, 20}, .text = timesync::kLocalText, .checked = true},
    {.name = "Button1", .id = IdButton1, .kind = ControlKind::Button, .place = {224, 112, 75, 25},
     .text = "Update time"},
    {.name = "Panel1", .id = IdPanel1, .kind = ControlKind::Panel, .place = {0, 143, 529, 79}, .bevelled = true},
    {.name = "Edit2", .id = IdEdit2, .kind = ControlKind::Edit, .parent = "Panel1", .place = {96, 8, 153, 21},
     .text = "Not yet updated"},
    {.name = "Edit3", .id = IdEdit3, .kind = ControlKind::Edit, .parent = "Panel1", .place = {272, 8, 249, 21}},
    {.name = "Button_Open", .id = IdButton_Open, .kind = ControlKind::Button, .parent = "Panel1",
     .place = {15, 8, 75, 25}, .text = "Open"},
    {.name = "Button_close", .id = IdButton_close, .kind = ControlKind::Button, .parent = "Panel1",
     .place = {15, 39, 75, 25}, .text = "Close", .enabled = false},
    {.name = "Label4", .id = IdLabel4, .kind = ControlKind::Label, .parent = "Panel1", .place = {136, 40, 62, 13},
     .text = "Last updated"},
    {.name = "Label6", .id = IdLabel6, .kind = ControlKind::Label, .parent = "Panel1", .place = {353, 40, 64, 13},
     .text = "Receive data"},
    // The receive light: shown while a line is being read.
    {.name = "Panel2", .id = IdPanel2, .kind = ControlKind::Panel, .parent = "Panel1", .place = {432, 40, 17, 14},
     .visible = false, .fill = platform::Fill::of(platform::clRed)},
};

// Only these nine controls are listed; labels, panels and the group box do not appear. The order
// differs from the table's, starting with Edit_Data rather than Edit1.
inline constexpr std::string_view kTabOrder[] = {
    "Edit_Data", "Edit2", "Edit3", "Button_Open", "Button_close", "Edit1", "Button1", "RadioGroup1_0", "RadioGroup1_1",
};

// Settings1 has no id and only opens its submenu; commands arrive by the ids 201 and 202.
inline constexpr platform::MenuItemDesign kMenu[] = {
    {.name = "Settings1", .text = "Settings"},
    {.name = "SetupComport1", .id = IdSetupComport1, .text = "Comport", .parent = "Settings1"},
    {.name = "Help1", .id = IdHelp1, .text = "Help"},  // a command of the menu bar itself
};

}  // namespace main_form_design

// menuBar names the bar that holds kMenu's top-level items.
inline constexpr platform::FormDesign kMainFormDesign{
    .name = "Form1",
    .caption = "Quillo Solvane",
    .clientWidth = 528,
    .clientHeight = 227,
    .font = &platform::kFormFont,
    .fill = platform::Fill::of(platform::clSkyBlue),
    .controls = main_form_design::kControls,
    .tabOrder = main_form_design::kTabOrder,
    .menuBar = "MainMenu1",
    .menu = main_form_design::kMenu,
};

// The control that shows each text the behaviour reads and writes.
constexpr std::string_view controlOf(MainFormText text)
{
    // Each returned name must equal a .name in kControls exactly, or the text is read from and
    // written to no control.
    switch (text) {
    case MainFormText::Edit1: return "Edit1";
    case MainFormText::Edit_Data: return "Edit_Data";
    case MainFormText::Edit2: return "Edit2";
    case MainFormText::Edit3: return "Edit3";
    case MainFormText::Label1: return "Label1";
    case MainFormText::Label3: return "Label3";
    }
    // Reached only for a value outside the enum, such as an integer cast to MainFormText.
    return {};
}

}  // namespace solvane
