#pragma once

#include <memory>
#include <string>

#include <windows.h>

#include "platform/ui/deferred_texts.h"
#include "platform/win32/shell/form_builder.h"
#include "solvane/application_services.h"
#include "solvane/com_main_form.h"
#include "solvane/main_form_controls.h"

namespace platform::win32 {
class Application;
class EventLoop;
}  // namespace platform::win32

namespace solvane {

// The English edition's main window, TForm1, with native controls: the Win32 shell that
// builds the controls of the design and hands every event to the behaviour (TForm1 of
// com_main_form.h), each through the application's error box guard. MainFormControls is its
// behaviour's view of it and nobody else's, hence private.
//
// Keyboard: Tab and Shift+Tab go through the controls in the design's order, Space presses
// the focused button, the arrow keys move in the radio group; Enter and Esc do nothing.
//
// Owns its window, controls and the behaviour, and through it the serial component. The
// application object, the event loop and the environment's clocks must outlive it. UI
// thread only.
class MainWindow : private MainFormControls {
public:
    // The controls' ids, for tests that find them with GetDlgItem.
    enum ControlId : int {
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
        IdSetupComport1 = 201,
        IdHelp1,
    };

    MainWindow(platform::win32::Application& application, platform::win32::EventLoop& loop,
               const MainFormEnvironment& environment);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    HWND handle() const { return window_; }
    TForm1& form() { return *form_; }

    // A control of the window or of Panel1 by its id.
    HWND control(int id) const;

    // Shows the texts held back during the intake of lines now (tests; the window does it a
    // text frame after the first held change).
    void flushTexts() { form_->flushTexts(); }

private:
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void buildControls();
    void buildMenu();
    void sizeAndCentre();
    void command(int id, int notification);
    bool keyboard(MSG& message);

    // MainFormControls
    std::string text(Text control) const override;
    void setText(Text control, const std::string& text) override;
    void requestTextFrame() override;
    int radioGroup1ItemIndex() const override;
    void setPortButtons(bool openEnabled, bool closeEnabled) override;
    void setPanel2Visible(bool visible) override;
    void showComportDialog() override;
    void showErrorLater(std::exception_ptr error) override;

    platform::win32::Application& application_;
    platform::win32::EventLoop& loop_;
    ApplicationServicesOf<platform::win32::Application> services_{application_};
    HWND window_ = nullptr;
    std::unique_ptr<platform::win32::FormBuilder> builder_;
    HWND focus_ = nullptr;  // the control that had the focus when the window was left
    bool activated_ = false;
    // The texts that the intake of lines writes are shown once a text frame, by a timer that
    // runs only while a change waits.
    static constexpr UINT_PTR kFrameTimer = 1;
    static constexpr UINT kFrameMilliseconds = platform::kTextFrame.count();

    // Last, so that it goes first: the port closes while the controls still exist.
    std::unique_ptr<TForm1> form_;
};

}  // namespace solvane
