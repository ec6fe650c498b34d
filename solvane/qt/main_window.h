#pragma once

#include <QMainWindow>

#include <memory>
#include <string>

#include "platform/qt/form_widgets.h"
#include "platform/qt/text_frame_timer.h"
#include "solvane/application_services.h"
#include "solvane/com_main_form.h"
#include "solvane/main_form_controls.h"
#include "solvane/main_form_design.h"

namespace platform {
class Application;
}

namespace solvane {

// The English edition's main window, TForm1: the Qt shell that builds the window of its
// design (main_form_design.h) and hands every event to the behaviour (TForm1 of
// com_main_form.h), each through the application's error box guard. The controls carry their
// design names as object names. MainFormControls is its behaviour's view of it and nobody
// else's, hence private: others reach the window through its widgets and form(), never
// around the behaviour.
//
// Owns its controls and the behaviour, and through it the serial component. The application
// object, the serial watch (the program's, on Qt's loop) and the environment's clocks must
// outlive it. UI thread only.
class MainWindow : public QMainWindow, private MainFormControls {
public:
    MainWindow(platform::Application& application, platform::SerialWatch& serialWatch,
               const MainFormEnvironment& environment);
    ~MainWindow() override;

    TForm1& form() { return *form_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void connectEvents();

    // MainFormControls
    std::string text(Text control) const override { return platform::controlText(*widgets_[controlOf(control)]); }
    void setText(Text control, const std::string& text) override
    {
        platform::setControlText(*widgets_[controlOf(control)], text);
    }
    void requestTextFrame() override { textFrame_.request(); }
    int radioGroup1ItemIndex() const override;
    void setPortButtons(bool openEnabled, bool closeEnabled) override;
    void setPanel2Visible(bool visible) override;
    void showComportDialog() override;
    void showErrorLater(std::exception_ptr error) override;

    platform::Application& application_;
    ApplicationServicesOf<platform::Application> services_{application_};
    // The texts that the intake of lines writes are shown once a text frame.
    platform::TextFrameTimer textFrame_{[this] { form_->flushTexts(); }};
    platform::FormWidgets widgets_;

    // Last, so that it goes first: the port closes while the controls still exist.
    std::unique_ptr<TForm1> form_;
};

}  // namespace solvane
