#pragma once

#include <string>

#include "platform/win32/shell/modal_dialog.h"
#include "solvane/comport_dialog_design.h"
#include "solvane/settings_form.h"
#include "solvane/settings_form_controls.h"

namespace platform::win32 {
class Application;
}

namespace solvane {

class TForm1;

// The Comport dialog, TForm2, with native controls: the Win32 shell that builds the dialog
// of its design (comport_dialog_design.h), centred over the main window, and hands its events
// to the behaviour (TForm2 of settings_form.h) through the application's error box guard.
// "Select" closes it with the result OK even when storing failed; closing its window leaves
// everything as it was. There is no Cancel: Esc closes nothing, and Enter presses Select only
// when Select has the focus (as it has when the dialog opens).
//
// Made for one showing (exec()) and destroyed after it. The main window, its behaviour, the
// application object and the event loop must outlive it. UI thread only.
class ComportDialog : public platform::win32::ModalDialogOf<ComportDialog>, private SettingsFormControls {
public:
    using enum comport_dialog_design::ControlId;

    enum class Result { None, Ok };

    ComportDialog(HWND mainWindow, TForm1& mainForm, platform::win32::Application& application);

    // Shows the dialog modally, the main window disabled meanwhile, and returns when it has
    // closed: Ok after Select, None after its window was closed.
    Result exec() { return runModal() ? Result::Ok : Result::None; }

private:
    void command(int id, int notification) override;
    // Each showing fills the port list and the boxes from the settings.
    void firstActivation() override { form_.FormActivate(); }

    // SettingsFormControls
    std::string text(Combo box) const override { return controlText(controlOf(box)); }
    void setText(Combo box, const std::string& text) override { setControlText(controlOf(box), text); }
    void clearItems(Combo box) override;
    void addItem(Combo box, const std::string& item) override;
    bool checkBox1Checked() const override;
    void setCheckBox1Checked(bool checked) override;

    TForm2 form_;
};

}  // namespace solvane
