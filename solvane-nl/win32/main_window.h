#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/win32/shell/form_window.h"
#include "solvane-nl/com_main_form.h"
#include "solvane-nl/main_form_controls.h"
#include "solvane-nl/main_form_design.h"

namespace platform::win32 {
class Application;
class EventLoop;
}  // namespace platform::win32

namespace solvane_nl {

class TComLed;

// The Dutch edition's main window "Solvane", TForm1, with native controls: the Win32 shell
// that builds the window of its design (main_form_design.h), the lamp ComLed6 its own
// control, and hands every event to the behaviour (TForm1 of com_main_form.h) through the
// application's error box guard. MainFormControls is its behaviour's view of it and nobody
// else's, hence private.
//
// The first activation loads GPSclock.ini and opens the port; closing the window stores the
// settings, and a failed store keeps it open.
//
// Keyboard: Tab and Shift+Tab go through Config, Edit_Data, Edit2, Edit1, Synchroniseer and
// the chosen item of the radio group (the hidden buttons take no focus); Space presses the
// focused button, the arrow keys move in the radio group; Enter and Esc do nothing.
//
// Owns its window, controls and the behaviour, and through it the port. The application
// object, the event loop (the port's serial watch) and what the environment names must
// outlive it. UI thread only.
class MainWindow : public platform::win32::FormWindow, private MainFormControls {
public:
    // The controls' ids, for tests and the window probe (GetDlgItem).
    using enum main_form_design::ControlId;

    MainWindow(platform::win32::Application& application, platform::win32::EventLoop& loop,
               const MainFormEnvironment& environment);
    ~MainWindow() override;

    TForm1& form() { return *form_; }
    const TComLed& comLed6() const { return *ComLed6; }

    // Shows the texts held back during the handling of packets now (tests; the window does
    // it a text frame after the first held change).
    void flushTexts() override { form_->flushTexts(); }

private:
    void command(int id, int notification) override;
    void firstActivation() override { form_->FormActivate(); }
    bool closing() override;

    // MainFormControls
    std::string text(Text control) const override { return controlText(controlOf(control)); }
    void setText(Text control, const std::string& text) override { setControlText(controlOf(control), text); }
    void requestTextFrame() override { textFrame().request(); }
    int radioGroup1ItemIndex() const override;
    bool buttonOpenExists() const override;
    void setButtonOpenCaption(const std::string& caption) override;
    void setComLed6Signal(bool lit) override;
    std::optional<SetupChoices> showSetupDialog(const SetupChoices& choices) override;
    void showErrorLater(std::exception_ptr error) override;

    std::unique_ptr<TComLed> ComLed6;
    // Last, so that it goes first: the port closes, without raising any event, while the
    // controls still exist.
    std::unique_ptr<TForm1> form_;
};

}  // namespace solvane_nl
