/*
 * Carries the native main window. FormWindow builds the controls from the design, then the TForm1
 * behaviour is created over this window's MainFormControls view. Button clicks and menu commands
 * arrive in command and go, each under the application's guard, to the matching handler. Closing
 * runs FormClose and always lets the window close. The remaining overrides are what the behaviour
 * calls back for the radio group, port buttons, panel, Comport dialog and deferred errors.
 */
#include "solvane/win32/main_window.h"

#include "platform/win32/shell/application.h"
#include "solvane/win32/comport_dialog.h"

namespace solvane {

MainWindow::MainWindow(platform::win32::Application& application, platform::SerialWatch& serialWatch,
                       const MainFormEnvironment& environment)
    : FormWindow(application, kMainFormDesign, L"SolvaneForm1", Role::MainWindow), services_(application)
{
    build();
    MainFormControls& controls = *this;
    form_ = std::make_unique<TForm1>(controls, services_, serialWatch, environment);
}

MainWindow::~MainWindow()
{
    form_.reset();  // closes the port while the controls exist
}

void MainWindow::command(int id, int notification)
{
    platform::win32::Application& app = application();
    TForm1& form = *form_;
    if (notification != BN_CLICKED)  // also 0 for a menu command
        return;
    // Ids not listed here are ignored.
    switch (id) {
    case IdButton_Open: app.guard([&form] { form.ComPortOpen(); }); break;
    case IdButton_close: app.guard([&form] { form.ComPortClose(); }); break;
    case IdButton1: app.guard([&form] { form.Button1Click(); }); break;
    case IdSetupComport1: app.guard([&form] { form.Button_SettingsClick(); }); break;
    case IdHelp1: app.guard([&form] { form.Help1Click(); }); break;
    }
}

bool MainWindow::closing()
{
    application().guard([this] { form_->FormClose(); });
    // True lets the window close even when FormClose threw.
    return true;
}

int MainWindow::radioGroup1ItemIndex() const
{
    // Item 0 is tried first; -1 is returned when neither item is checked.
    if (IsDlgButtonChecked(handle(), IdRadioGroup1Item0) == BST_CHECKED)
        return 0;
    if (IsDlgButtonChecked(handle(), IdRadioGroup1Item1) == BST_CHECKED)
        return 1;
    return -1;
}

void MainWindow::setPortButtons(bool openEnabled, bool closeEnabled)
{
    HWND open = control(IdButton_Open);
    HWND close = control(IdButton_close);
    // A disabled control keeps no focus: the focus of the button being disabled passes to
    // the one being enabled.
    HWND focus = GetFocus();
    EnableWindow(open, openEnabled);
    EnableWindow(close, closeEnabled);
    if (focus == open && !openEnabled && closeEnabled)
        SetFocus(close);
    else if (focus == close && !closeEnabled && openEnabled)
        SetFocus(open);
    passKeptFocus(openEnabled ? close : open, openEnabled ? open : close);
}

void MainWindow::setPanel2Visible(bool visible)
{
    // SW_SHOWNA shows the panel without activating it.
    ShowWindow(control(IdPanel2), visible ? SW_SHOWNA : SW_HIDE);
}

void MainWindow::showComportDialog()
{
    ComportDialog dialog(handle(), *form_, application());
    // The result is not needed; the dialog's behaviour stores the settings itself.
    dialog.exec();
}

void MainWindow::showErrorLater(std::exception_ptr error)
{
    application().showErrorLater(error, handle());
}

}  // namespace solvane
