#pragma once

#include <string_view>

#include "platform/ui/form_design.h"

// A small design that holds what the editions' windows need of a front-end's window base, for
// the tests of each base: a bevelled panel holding a box, a custom control and a label that
// reaches into it, a heading too wide for its room in its designed font, a group box holding
// radio buttons and a pick-only list, a hidden button; and a dialog with a default and a
// cancel button.
namespace testsupport::sample_form {

using platform::ControlKind;

inline constexpr platform::DesignFont kWideHeading{"MS Sans Serif", 40, true};
inline constexpr std::string_view kSpeeds[] = {"4800", "9600"};
inline constexpr int kHeadingRoom = 150;

enum : int { IdHeading = 101, IdPanel, IdLamp, IdLampLabel, IdBox, IdGroup, IdFirst, IdSecond, IdList, IdButton, IdHidden };

inline constexpr platform::ControlDesign kControls[] = {
    {.name = "Heading", .id = IdHeading, .kind = ControlKind::Label, .place = {10, 4, 60, 20},
     .text = "A heading too wide", .font = &kWideHeading, .fitWidth = kHeadingRoom},
    {.name = "Panel", .id = IdPanel, .kind = ControlKind::Panel, .place = {8, 30, 200, 60}, .bevelled = true,
     .fill = platform::Fill::buttonFace()},
    {.name = "Lamp", .id = IdLamp, .kind = ControlKind::Custom, .parent = "Panel", .place = {150, 8, 25, 25}},
    {.name = "LampLabel", .id = IdLampLabel, .kind = ControlKind::Label, .parent = "Panel", .place = {152, 32, 40, 13},
     .text = "Data"},
    {.name = "Box", .id = IdBox, .kind = ControlKind::Edit, .parent = "Panel", .place = {8, 8, 120, 21}},
    {.name = "Group", .id = IdGroup, .kind = ControlKind::GroupBox, .place = {220, 20, 100, 90}, .text = "Mode"},
    {.name = "First", .id = IdFirst, .kind = ControlKind::RadioButton, .parent = "Group", .place = {8, 18, 80, 20},
     .text = "First"},
    {.name = "Second", .id = IdSecond, .kind = ControlKind::RadioButton, .parent = "Group", .place = {8, 40, 80, 20},
     .text = "Second", .checked = true},
    {.name = "List", .id = IdList, .kind = ControlKind::PickList, .parent = "Group", .place = {8, 62, 80, 21},
     .items = kSpeeds, .selected = 1},
    {.name = "Hidden", .id = IdHidden, .kind = ControlKind::Button, .place = {0, 100, 75, 25}, .text = "Hidden",
     .visible = false},
    {.name = "Button", .id = IdButton, .kind = ControlKind::Button, .place = {8, 100, 75, 25}, .text = "Go"},
};
inline constexpr std::string_view kTabOrder[] = {"Hidden", "Box", "Button", "First", "Second", "List"};

inline constexpr platform::FormDesign kDesign{
    .name = "SampleForm",
    .caption = "Sample form",
    .clientWidth = 340,
    .clientHeight = 140,
    .font = &platform::kFormFont,
    .fill = platform::Fill::of(platform::clSkyBlue),
    .controls = kControls,
    .tabOrder = kTabOrder,
};

inline constexpr platform::ControlDesign kDialogControls[] = {
    {.name = "List", .id = IdList, .kind = ControlKind::PickList, .place = {8, 8, 80, 21}, .items = kSpeeds},
    {.name = "OK", .id = 1, .kind = ControlKind::Button, .place = {8, 40, 75, 25}, .text = "OK"},
    {.name = "Cancel", .id = 2, .kind = ControlKind::Button, .place = {90, 40, 75, 25}, .text = "Cancel"},
};
inline constexpr std::string_view kDialogTabOrder[] = {"List", "OK", "Cancel"};

inline constexpr platform::FormDesign kDialogDesign{
    .name = "SampleDialog",
    .caption = "Sample dialog",
    .clientWidth = 180,
    .clientHeight = 80,
    .font = &platform::kFormFont,
    .controls = kDialogControls,
    .tabOrder = kDialogTabOrder,
    .defaultButton = "OK",
    .cancelButton = "Cancel",
};

}  // namespace testsupport::sample_form
