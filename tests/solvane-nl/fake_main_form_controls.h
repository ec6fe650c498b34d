#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/error_box.h"
#include "solvane-nl/com_main_form.h"
#include "solvane-nl/main_form_controls.h"

namespace solvane_nl_test {

// The main window's controls as a plain record, for driving TForm1 without a window: a box
// holds the text shown in it, and only that, as a window's does; `shown` keeps every text
// shown, in order. No text frame comes by itself: the test calls TForm1::flushTexts() where
// the window's would come. The Config dialog answers through `dialog` (Cancel when unset);
// errors meant for the error box are kept as their box texts.
struct FakeMainFormControls : solvane_nl::MainFormControls {
    std::vector<std::pair<Text, std::string>> shown;
    int textFrames = 0;  // text frames asked for
    std::string edit1;
    std::string editData;
    std::string edit2 = solvane_nl::kNotYetSynchronisedText;
    int itemIndex = 1;
    bool hasButtonOpen = true;
    std::string buttonOpenCaption = "Open";
    bool lampSignal = false;
    std::function<std::optional<solvane_nl::SetupChoices>(const solvane_nl::SetupChoices&)> dialog;
    std::vector<solvane_nl::SetupChoices> dialogsShown;
    std::vector<std::string> errors;

    std::string text(Text control) const override
    {
        switch (control) {
        case Text::Edit1: return edit1;
        case Text::Edit_Data: return editData;
        case Text::Edit2: return edit2;
        }
        return {};
    }

    void setText(Text control, const std::string& text) override
    {
        shown.emplace_back(control, text);
        switch (control) {
        case Text::Edit1: edit1 = text; break;
        case Text::Edit_Data: editData = text; break;
        case Text::Edit2: edit2 = text; break;
        }
    }

    void requestTextFrame() override { ++textFrames; }
    int radioGroup1ItemIndex() const override { return itemIndex; }
    bool buttonOpenExists() const override { return hasButtonOpen; }
    void setButtonOpenCaption(const std::string& caption) override { buttonOpenCaption = caption; }
    void setComLed6Signal(bool lit) override { lampSignal = lit; }

    std::optional<solvane_nl::SetupChoices> showSetupDialog(const solvane_nl::SetupChoices& choices) override
    {
        dialogsShown.push_back(choices);
        return dialog ? dialog(choices) : std::nullopt;
    }

    void showErrorLater(std::exception_ptr error) override { errors.push_back(platform::errorBoxText(error)); }
};

}  // namespace solvane_nl_test
