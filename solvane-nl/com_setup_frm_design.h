#pragma once

#include <string_view>

#include "platform/ui/form_design.h"
#include "solvane-nl/com_port_settings.h"

namespace solvane_nl {

// The design of the Dutch edition's port setup dialog "Config", TComSetupFrm, that every
// front-end builds: a client area of 225 x 246 pixels, centred over the main window, with a
// group " Settings " of six pick-only lists, each beside its label, and the buttons "OK" (the
// default, pressed by Enter) and "Cancel" (pressed by Esc). The focus starts on the port list.

namespace com_setup_frm_design {

// The controls' numbers: the six lists and then their six labels in their order on screen;
// OK and Cancel have the numbers the system gives them in its own dialogs.
enum ControlId : int {
    IdGroup = 101,
    IdPortList,
    IdBaudRateList,
    IdDataBitsList,
    IdStopBitsList,
    IdParityList,
    IdFlowControlList,
    IdPortLabel,
    IdBaudRateLabel,
    IdDataBitsLabel,
    IdStopBitsLabel,
    IdParityLabel,
    IdFlowControlLabel,
    IdOk = 1,
    IdCancel = 2,
};

using platform::ControlKind;

// One row of the group every 28 pixels: the list, and its label to the left of it.
constexpr platform::Place listPlace(int row)
{
    return {88, 22 + row * 28, 113, 21};
}
constexpr platform::Place labelPlace(int row)
{
    return {12, 25 + row * 28, 72, 15};
}

// The port list is filled with the ports of the moment; the others hold the settings' texts.
inline constexpr platform::ControlDesign kControls[] = {
    {.name = "SettingsGroup", .id = IdGroup, .kind = ControlKind::GroupBox, .place = {8, 6, 209, 196},
     .text = " Settings "},
    {.name = "PortList", .id = IdPortList, .kind = ControlKind::PickList, .parent = "SettingsGroup",
     .place = listPlace(0)},
    {.name = "PortLabel", .id = IdPortLabel, .kind = ControlKind::Label, .parent = "SettingsGroup",
     .place = labelPlace(0), .text = "Port"},
    {.name = "BaudRateList", .id = IdBaudRateList, .kind = ControlKind::PickList, .parent = "SettingsGroup",
     .place = listPlace(1), .items = kBaudRateTexts},
    {.name = "BaudRateLabel", .id = IdBaudRateLabel, .kind = ControlKind::Label, .parent = "SettingsGroup",
     .place = labelPlace(1), .text = "Baud rate"},
    {.name = "DataBitsList", .id = IdDataBitsList, .kind = ControlKind::PickList, .parent = "SettingsGroup",
     .place = listPlace(2), .items = kDataBitsTexts},
    {.name = "DataBitsLabel", .id = IdDataBitsLabel, .kind = ControlKind::Label, .parent = "SettingsGroup",
     .place = labelPlace(2), .text = "Data bits"},
    {.name = "StopBitsList", .id = IdStopBitsList, .kind = ControlKind::PickList, .parent = "SettingsGroup",
     .place = listPlace(3), .items = kStopBitsTexts},
    {.name = "StopBitsLabel", .id = IdStopBitsLabel, .kind = ControlKind::Label, .parent = "SettingsGroup",
     .place = labelPlace(3), .text = "Stop bits"},
    {.name = "ParityList", .id = IdParityList, .kind = ControlKind::PickList, .parent = "SettingsGroup",
     .place = listPlace(4), .items = kParityTexts},
    {.name = "ParityLabel", .id = IdParityLabel, .kind = ControlKind::Label, .parent = "SettingsGroup",
     .place = labelPlace(4), .text = "Parity"},
    {.name = "FlowControlList", .id = IdFlowControlList, .kind = ControlKind::PickList, .parent = "SettingsGroup",
     .place = listPlace(5), .items = kFlowControlTexts},
    {.name = "FlowControlLabel", .id = IdFlowControlLabel, .kind = ControlKind::Label, .parent = "SettingsGroup",
     .place = labelPlace(5), .text = "Flow control"},
    {.name = "OkButton", .id = IdOk, .kind = ControlKind::Button, .place = {56, 212, 75, 25}, .text = "OK"},
    {.name = "CancelButton", .id = IdCancel, .kind = ControlKind::Button, .place = {142, 212, 75, 25},
     .text = "Cancel"},
};

inline constexpr std::string_view kTabOrder[] = {
    "PortList",   "BaudRateList", "DataBitsList", "StopBitsList",
    "ParityList", "FlowControlList", "OkButton", "CancelButton",
};

// The lists in their order on screen, as the dialog's picks are.
inline constexpr std::string_view kLists[] = {
    "PortList", "BaudRateList", "DataBitsList", "StopBitsList", "ParityList", "FlowControlList",
};

}  // namespace com_setup_frm_design

inline constexpr platform::FormDesign kComSetupFrmDesign{
    .name = "ComSetupFrm",
    .caption = "Config",
    .clientWidth = 225,
    .clientHeight = 246,
    .font = &platform::kFormFont,
    .controls = com_setup_frm_design::kControls,
    .tabOrder = com_setup_frm_design::kTabOrder,
    .defaultButton = "OkButton",
    .cancelButton = "CancelButton",
};

}  // namespace solvane_nl
