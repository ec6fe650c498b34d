#pragma once

#include <string_view>

#include "platform/ui/form_design.h"
#include "solvane-nl/com_main_form.h"
#include "solvane-nl/main_form_controls.h"
#include "timesync/shared_texts.h"

namespace solvane_nl {

// The design of the Dutch edition's main window "Solvane", TForm1, that every front-end
// builds: sky blue and sizeable, standing at left 333, top 189 with an outer size of 544 x 269
// pixels at 96 dots per inch, with the heading, the time boxes, the clock mode, the panel with
// the last update and the data lamp, and three buttons that exist but never show.

namespace main_form_design {

// The controls' numbers, by which tests and the window probe find them.
enum ControlId : int {
    IdLabel1 = 101,
    IdLabel2,
    IdLabel3,
    IdButton_Open,
    IdButton_Settings,
    IdEdit_Data,
    IdPanel1,
    IdComLed6,
    IdLabel6,
    IdLabel4,
    IdEdit2,
    IdBt_Store,
    IdBt_Load,
    IdEdit1,
    IdButton1,
    IdRadioGroup1,
    IdRadioGroup1Item0,  // "UTC"
    IdRadioGroup1Item1,  // "Local"
};

using platform::ControlKind;

// The room of the heading Label3, in pixels at 96 dots per inch: from its left edge (110) to
// 8 pixels short of the Config button (at 424).
inline constexpr int kHeadingRoom = 424 - 8 - 110;

// In the design's order of creation. The three hidden buttons exist, so that their handlers
// are where the design has them, but they are neither seen nor reached by the mouse or the
// keyboard.
inline constexpr platform::ControlDesign kControls[] = {
    {.name = "Label1", .id = IdLabel1, .kind = ControlKind::Label, .place = {155, 96, 44, 13}, .text = "GPS"},
    {.name = "Label2", .id = IdLabel2, .kind = ControlKind::Label, .place = {320, 96, 67, 13}, .text = "Computer"},
    // The heading ends short of the Config button whatever face stands in for the designed one.
    {.name = "Label3", .id = IdLabel3, .kind = ControlKind::Label, .place = {110, 16, 207, 20},
     .text = "GPS / Computer tijd synchronisatie", .font = &platform::kHeadingFont, .textColour = platform::clBlue,
     .fitWidth = kHeadingRoom},
    {.name = "Button_Open", .id = IdButton_Open, .kind = ControlKind::Button, .place = {0, 56, 75, 25},
     .text = "Open", .visible = false},
    {.name = "Button_Settings", .id = IdButton_Settings, .kind = ControlKind::Button, .place = {424, 15, 75, 25},
     .text = "Config"},
    {.name = "Edit_Data", .id = IdEdit_Data, .kind = ControlKind::Edit, .place = {270, 64, 145, 21}},
    // In the buttons' colour, as the design's panels are, framed by its bevels.
    {.name = "Panel1", .id = IdPanel1, .kind = ControlKind::Panel, .place = {48, 160, 433, 57}, .bevelled = true,
     .fill = platform::Fill::buttonFace()},
    // The data lamp: each front-end's own control.
    {.name = "ComLed6", .id = IdComLed6, .kind = ControlKind::Custom, .parent = "Panel1", .place = {328, 8, 25, 25}},
    {.name = "Label6", .id = IdLabel6, .kind = ControlKind::Label, .parent = "Panel1", .place = {330, 32, 64, 13},
     .text = "Data"},
    {.name = "Label4", .id = IdLabel4, .kind = ControlKind::Label, .parent = "Panel1", .place = {88, 32, 62, 13},
     .text = "Laatste update"},
    {.name = "Edit2", .id = IdEdit2, .kind = ControlKind::Edit, .parent = "Panel1", .place = {48, 8, 153, 21},
     .text = kNotYetSynchronisedText},
    {.name = "Bt_Store", .id = IdBt_Store, .kind = ControlKind::Button, .place = {0, 88, 75, 25}, .text = "Store",
     .visible = false},
    {.name = "Bt_Load", .id = IdBt_Load, .kind = ControlKind::Button, .place = {0, 120, 75, 25}, .text = "Load",
     .visible = false},
    {.name = "Edit1", .id = IdEdit1, .kind = ControlKind::Edit, .place = {96, 64, 153, 21}},
    {.name = "Button1", .id = IdButton1, .kind = ControlKind::Button, .place = {205, 120, 100, 25},
     .text = "Synchroniseer"},
    {.name = "RadioGroup1", .id = IdRadioGroup1, .kind = ControlKind::GroupBox, .place = {424, 56, 73, 81},
     .text = "Tijd"},
    {.name = "RadioGroup1Item0", .id = IdRadioGroup1Item0, .kind = ControlKind::RadioButton, .parent = "RadioGroup1",
     .place = {8, 20, 60, 17}, .text = timesync::kUtcText},
    {.name = "RadioGroup1Item1", .id = IdRadioGroup1Item1, .kind = ControlKind::RadioButton, .parent = "RadioGroup1",
     .place = {8, 46, 60, 17}, .text = timesync::kLocalText, .checked = true},
};

// The hidden buttons take no focus, so Tab skips them: it runs Button_Settings, Edit_Data,
// Edit2, Edit1, Button1 and the chosen item of the radio group.
inline constexpr std::string_view kTabOrder[] = {
    "Button_Open", "Button_Settings", "Edit_Data", "Edit2",         "Bt_Store",
    "Bt_Load",     "Edit1",           "Button1",   "RadioGroup1Item0", "RadioGroup1Item1",
};

}  // namespace main_form_design

inline constexpr platform::FormDesign kMainFormDesign{
    .name = "Form1",
    .caption = "Solvane",
    // The client area inside the designed frame where the frame has 4-pixel sizing borders and
    // a 19-pixel caption; the window is sized by its frame, this bounds the controls.
    .clientWidth = 536,
    .clientHeight = 234,
    .frame = platform::Place{333, 189, 544, 269},
    .font = &platform::kFormFont,
    .fill = platform::Fill::of(platform::clSkyBlue),
    .controls = main_form_design::kControls,
    .tabOrder = main_form_design::kTabOrder,
};

// The control that shows each text the behaviour reads and writes.
constexpr std::string_view controlOf(MainFormText text)
{
    switch (text) {
    case MainFormText::Edit1: return "Edit1";
    case MainFormText::Edit_Data: return "Edit_Data";
    case MainFormText::Edit2: return "Edit2";
    }
    return {};
}

}  // namespace solvane_nl
