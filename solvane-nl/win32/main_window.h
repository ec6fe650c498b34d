#pragma once

#include <memory>
#include <optional>
#include <string>

#include <windows.h>

#include "platform/ui/deferred_texts.h"
#include "platform/win32/shell/form_builder.h"
#include "solvane-nl/com_main_form.h"
#include "solvane-nl/main_form_controls.h"

namespace platform::win32 {
class Application;
class EventLoop;
}  // namespace platform::win32

namespace solvane_nl {

class TComLed;

// The Dutch edition's main window "Solvane", TForm1, with native controls: the Win32 shell
// that builds the controls of the design, lets its behaviour (TForm1 of com_main_form.h) read
// and write them, and hands every event to it through the application's error box guard.
// MainFormControls is its behaviour's view of it and nobody else's, hence private.
//
// Sky blue, sizeable, placed at left 333, top 189 with an outer size of 544 x 269 pixels at
// 96 dots per inch (scaled with the screen's resolution). The first activation loads
// GPSclock.ini and opens the port; closing the window stores the settings, and a failed
// store keeps it open.
//
// Keyboard: Tab and Shift+Tab go through Config, Edit_Data, Edit2, Edit1, Synchroniseer and
// the chosen item of the radio group (the hidden buttons take no focus); Space presses the
// focused button, the arrow keys move in the radio group; Enter and Esc do nothing.
//
// Owns its window, controls and the behaviour, and through it the port. The application
// object, the event loop (the port's serial watch) and what the environment names must
// outlive it. UI thread only.
class MainWindow : private MainFormControls {
public:
    // The controls' ids, for tests and the window probe (GetDlgItem).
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

    // The designed frame at 96 dots per inch: left, top, outer width and height.
    static constexpr platform::win32::Place DesignedFrame{333, 189, 544, 269};

    MainWindow(platform::win32::Application& application, platform::win32::EventLoop& loop,
               const MainFormEnvironment& environment);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    HWND handle() const { return window_; }
    TForm1& form() { return *form_; }
    const TComLed& comLed6() const { return *ComLed6; }

    // A control of the window or of Panel1 by its id.
    HWND control(int id) const;

    // Shows the texts held back during the handling of packets now (tests; the window does
    // it a text frame after the first held change).
    void flushTexts() { form_->flushTexts(); }

private:
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void buildControls();
    void fitHeading();
    void placeLamp();
    void placeWindow();
    void command(int id, int notification);
    bool keyboard(MSG& message);

    // MainFormControls
    std::string text(Text control) const override;
    void setText(Text control, const std::string& text) override;
    void requestTextFrame() override;
    int radioGroup1ItemIndex() const override;
    bool buttonOpenExists() const override;
    void setButtonOpenCaption(const std::string& caption) override;
    void setComLed6Signal(bool lit) override;
    std::optional<SetupChoices> showSetupDialog(const SetupChoices& choices) override;
    void showErrorLater(std::exception_ptr error) override;

    platform::win32::Application& application_;
    platform::win32::EventLoop& loop_;
    HWND window_ = nullptr;
    std::unique_ptr<platform::win32::FormBuilder> builder_;
    // The heading's font: the design's, made smaller where the face standing in for it is
    // wider, so that the heading ends short of the Config button.
    platform::DesignFont headingFont_ = platform::kHeadingFont;
    std::unique_ptr<TComLed> ComLed6;
    HWND focus_ = nullptr;  // the control that had the focus when the window was left
    bool activated_ = false;
    // The texts that the handling of packets writes are shown once a text frame, by a timer
    // that runs only while a change waits.
    static constexpr UINT_PTR kFrameTimer = 1;
    static constexpr UINT kFrameMilliseconds = platform::kTextFrame.count();

    // Last, so that it goes first: the port closes, without raising any event, while the
    // controls still exist.
    std::unique_ptr<TForm1> form_;
};

}  // namespace solvane_nl
