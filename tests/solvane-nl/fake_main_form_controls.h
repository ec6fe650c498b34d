#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/error_box.h"
#include "solvane-nl/com_main_form.h"
#include "solvane-nl/main_form_controls.h"

namespace solvane_nl_test {

// The main window's controls as a plain record, for driving TForm1 without a window. The
// Config dialog answers through `dialog` (Cancel when unset); errors meant for the error box
// are kept as their box texts.
struct FakeMainFormControls : solvane_nl::MainFormControls {
    std::string edit1;
    std::string editData;
    std::string edit2 = solvane_nl::kNotYetSynchronisedText;
    int itemIndex = 1;
    bool buttonOpenExists = true;
    std::string buttonOpenCaption = "Open";
    bool lampSignal = false;
    std::function<std::optional<solvane_nl::SetupChoices>(const solvane_nl::SetupChoices&)> dialog;
    std::vector<solvane_nl::SetupChoices> dialogsShown;
    std::vector<std::string> errors;

    std::string Edit1Text() const override { return edit1; }
    void SetEdit1Text(const std::string& text) override { edit1 = text; }
    std::string EditDataText() const override { return editData; }
    void SetEditDataText(const std::string& text) override { editData = text; }
    void SetEdit2Text(const std::string& text) override { edit2 = text; }
    int RadioGroup1ItemIndex() const override { return itemIndex; }
    bool ButtonOpenExists() const override { return buttonOpenExists; }
    void SetButtonOpenCaption(const std::string& caption) override { buttonOpenCaption = caption; }
    void SetComLed6Signal(bool lit) override { lampSignal = lit; }

    std::optional<solvane_nl::SetupChoices> ShowSetupDialog(const solvane_nl::SetupChoices& choices) override
    {
        dialogsShown.push_back(choices);
        return dialog ? dialog(choices) : std::nullopt;
    }

    void ShowErrorLater(std::exception_ptr error) override { errors.push_back(platform::errorBoxText(error)); }
};

}  // namespace solvane_nl_test
