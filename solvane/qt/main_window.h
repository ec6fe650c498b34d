#pragma once

#include <QMainWindow>

#include <memory>
#include <string>

#include "platform/qt/qt_serial_watch.h"
#include "platform/qt/text_frame_timer.h"
#include "solvane/application_services.h"
#include "solvane/com_main_form.h"
#include "solvane/main_form_controls.h"

class QAction;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class Application;
class BevelPanel;
}

namespace solvane {

// The English edition's main window, TForm1: the Qt shell that builds the controls of the
// design and hands every event to the behaviour (TForm1 of com_main_form.h), each through the
// application's error box guard. The controls carry their design names as object names.
// MainFormControls is its behaviour's view of it and nobody else's, hence private: others
// reach the window through its widgets and form(), never around the behaviour.
//
// Owns its controls and the behaviour, and through it the serial component. The application
// object and the environment's clocks must outlive it. UI thread only.
class MainWindow : public QMainWindow, private MainFormControls {
public:
    MainWindow(platform::Application& application, const MainFormEnvironment& environment);
    ~MainWindow() override;

    TForm1& form() { return *form_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildMenu();
    void connectEvents();

    // MainFormControls
    std::string text(Text control) const override;
    void setText(Text control, const std::string& text) override;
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

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit_Data = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QButtonGroup* radioItems_ = nullptr;
    QPushButton* Button1 = nullptr;
    platform::BevelPanel* Panel1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QPushButton* Button_Open = nullptr;
    QPushButton* Button_close = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label6 = nullptr;
    QWidget* Panel2 = nullptr;
    QAction* SetupComport1 = nullptr;
    QAction* Help1 = nullptr;

    platform::QtSerialWatch serialWatch_;  // the serial component's watch on Qt's loop
    // Last, so that it goes first: the port closes while the controls still exist.
    std::unique_ptr<TForm1> form_;
};

}  // namespace solvane
