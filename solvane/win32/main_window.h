#pragma once

#include <memory>
#include <string>

#include "platform/win32/shell/form_window.h"
#include "solvane/application_services.h"
#include "solvane/com_main_form.h"
#include "solvane/main_form_controls.h"
#include "solvane/main_form_design.h"

namespace platform::win32 {
class Application;
}

namespace solvane {

// The English edition's main window, TForm1, with native controls: the Win32 shell that
// builds the window of its design (main_form_design.h) and hands every event to the
// behaviour (TForm1 of com_main_form.h), each through the application's error box guard.
// MainFormControls is its behaviour's view of it and nobody else's, hence private.
//
// Keyboard: Tab and Shift+Tab go through the controls in the design's order, Space presses
// the focused button, the arrow keys move in the radio group; Enter and Esc do nothing.
//
// Owns its window, controls and the behaviour, and through it the serial component. The
// application object, the serial watch (the program's event loop) and the environment's
// clocks must outlive it. UI thread only.
class MainWindow : public platform::win32::FormWindow, private MainFormControls {
public:
    // The controls' ids, for tests that find them with control().
    using enum main_form_design::ControlId;

    MainWindow(platform::win32::Application& application, platform::SerialWatch& serialWatch,
               const MainFormEnvironment& environment);
    ~MainWindow() override;

    TForm1& form() { return *form_; }

    // Shows the texts held back during the intake of lines now (tests; the window does it a
    // text frame after the first held change).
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
    void setPortButtons(bool openEnabled, bool closeEnabled) override;
    void setPanel2Visible(bool visible) override;
    void showComportDialog() override;
    void showErrorLater(std::exception_ptr error) override;

    ApplicationServicesOf<platform::win32::Application> services_;
    // Last, so that it goes first: the port closes while the controls still exist.
    std::unique_ptr<TForm1> form_;
};

}  // namespace solvane
