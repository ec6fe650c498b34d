#pragma once

#include <functional>
#include <memory>
#include <string>

#include <windows.h>

#include "platform/win32/shell/form_builder.h"
#include "solvane/settings_form.h"
#include "solvane/settings_form_controls.h"

namespace platform::win32 {
class Application;
class EventLoop;
}  // namespace platform::win32

namespace solvane {

class TForm1;

// The Comport dialog, TForm2, with native controls: the Win32 shell that builds the controls
// of the design, centred over the main window, and hands its events to the behaviour (TForm2
// of settings_form.h) through the application's error box guard. "Select" closes it with the
// result OK even when storing failed; closing its window leaves everything as it was. There
// is no Cancel: Esc closes nothing, and Enter presses Select only when Select has the focus
// (as it has when the dialog opens).
//
// Made for one showing (exec()) and destroyed after it. The main window, its behaviour, the
// application object and the event loop must outlive it. UI thread only.
class ComportDialog : private SettingsFormControls {
public:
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

    enum class Result { None, Ok };

    ComportDialog(HWND mainWindow, TForm1& mainForm, platform::win32::Application& application,
                  platform::win32::EventLoop& loop);
    ~ComportDialog() override;
    ComportDialog(const ComportDialog&) = delete;
    ComportDialog& operator=(const ComportDialog&) = delete;

    // Shows the dialog modally, the main window disabled meanwhile, and returns when it has
    // closed: Ok after Select, None after its window was closed.
    Result exec();

    // Called once the dialog is up, from inside exec() (tests drive the dialog from here).
    static void setShownHook(std::function<void(ComportDialog&)> hook);

    HWND handle() const { return window_; }
    HWND control(int id) const { return GetDlgItem(window_, id); }

private:
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool keyboard(MSG& message);
    void select();
    void close(Result result);

    HWND combo(Combo box) const;

    // SettingsFormControls
    std::string text(Combo box) const override;
    void setText(Combo box, const std::string& text) override;
    void clearItems(Combo box) override;
    void addItem(Combo box, const std::string& item) override;
    bool checkBox1Checked() const override;
    void setCheckBox1Checked(bool checked) override;

    HWND mainWindow_;
    platform::win32::Application& application_;
    platform::win32::EventLoop& loop_;
    HWND window_ = nullptr;
    std::unique_ptr<platform::win32::FormBuilder> builder_;
    bool activated_ = false;
    bool closed_ = false;
    Result result_ = Result::None;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // for work posted to the loop
    TForm2 form_;
};

}  // namespace solvane
