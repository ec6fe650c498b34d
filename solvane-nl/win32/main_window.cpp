/*
 * Native main window. The constructor builds the designed controls, with the lamp as a TComLed,
 * and only then creates TForm1 over them. command() passes button clicks to the form's handlers
 * under the application's guard. The MainFormControls overrides answer the form's reads and writes
 * through control ids and handles. The destructor drops the form before the controls go.
 */
#include "solvane-nl/win32/main_window.h"

#include "platform/os/wide_text_windows.h"
#include "platform/win32/event_loop.h"
#include "platform/win32/shell/application.h"
#include "solvane-nl/win32/com_led.h"
#include "solvane-nl/win32/com_setup_frm.h"

namespace solvane_nl {

MainWindow::MainWindow(platform::win32::Application& application, platform::win32::EventLoop& loop,
                       const MainFormEnvironment& environment)
    : FormWindow(application, kMainFormDesign, L"SolvaneNlForm1", Role::MainWindow)
{
    // The callback makes the lamp a TComLed and hands back its window as the control.
    build([this](const platform::ControlDesign& lamp, HWND parent) {
        ComLed6 = std::make_unique<TComLed>(parent, lamp.id, RECT{});
        return ComLed6->handle();
    });
    MainFormControls& controls = *this;
    // The form is created only after build, so the controls it reads already exist.
    form_ = std::make_unique<TForm1>(controls, loop, environment);
}

MainWindow::~MainWindow()
{
    form_.reset();  // closes the port while the controls exist
}

bool MainWindow::closing()
{
    // The settings are stored; when that fails, the error box says so and the window stays
    // open. Every further close stores again.
    return application().guard([this] { form_->FormClose(); });
}

void MainWindow::command(int id, int notification)
{
    // Commands arriving while form_ is empty, before it is made or after it is reset, are ignored.
    if (notification != BN_CLICKED || !form_)
        return;
    platform::win32::Application& app = application();
    TForm1& form = *form_;
    switch (id) {
    case IdButton_Open: app.guard([&form] { form.Button_OpenClick(); }); break;
    case IdButton_Settings: app.guard([&form] { form.Button_SettingsClick(); }); break;
    case IdBt_Store: app.guard([&form] { form.Bt_StoreClick(); }); break;
    case IdBt_Load: app.guard([&form] { form.Bt_LoadClick(); }); break;
    case IdButton1: app.guard([&form] { form.Button1Click(); }); break;
    }
}

int MainWindow::radioGroup1ItemIndex() const
{
    if (IsDlgButtonChecked(handle(), IdRadioGroup1Item0) == BST_CHECKED)
        return 0;
    if (IsDlgButtonChecked(handle(), IdRadioGroup1Item1) == BST_CHECKED)
        return 1;
    // Neither of the two items is checked.
    return -1;
}

bool MainWindow::buttonOpenExists() const
{
    // Checks the main window first, because the button goes when the window is destroyed.
    return IsWindow(handle()) && IsWindow(control(IdButton_Open));
}

void MainWindow::setButtonOpenCaption(const std::string& caption)
{
    SetWindowTextW(control(IdButton_Open), platform::wideFromUtf8(caption).c_str());
}

void MainWindow::setComLed6Signal(bool lit)
{
    ComLed6->setSignal(lit);
}

std::optional<SetupChoices> MainWindow::showSetupDialog(const SetupChoices& choices)
{
    // The dialog is owned by this window and lasts only for this call.
    TComSetupFrm dialog(handle(), choices, application());
    return dialog.exec();
}

void MainWindow::showErrorLater(std::exception_ptr error)
{
    application().showErrorLater(error, handle());
}

}  // namespace solvane_nl
