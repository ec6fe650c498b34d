#include "solvane/win32/main_window.h"

#include <commctrl.h>

#include "platform/os/wide_text_windows.h"
#include "platform/win32/event_loop.h"
#include "platform/win32/shell/application.h"
#include "platform/win32/shell/control_text.h"
#include "platform/win32/shell/own_window.h"
#include "solvane/win32/comport_dialog.h"
#include "timesync/shared_texts.h"

namespace solvane {

namespace {

constexpr wchar_t kWindowClass[] = L"SolvaneForm1";
constexpr int kClientWidth = 528;
constexpr int kClientHeight = 227;

}  // namespace

MainWindow::MainWindow(platform::win32::Application& application, platform::win32::EventLoop& loop,
                       const MainFormEnvironment& environment)
    : application_(application), loop_(loop)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc =
        &platform::win32::windowProcedure<MainWindow, &MainWindow::window_, &MainWindow::onMessage>;
    windowClass.hInstance = application_.programInstance();
    windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassExW(&windowClass);

    // Owned by the application's window, which holds the task bar button with the title. The
    // window does not clip its controls when it paints its background: the radio group's
    // frame paints no inside of its own.
    window_ = CreateWindowExW(WS_EX_CONTROLPARENT, kWindowClass, L"Quillo Solvane",
                              WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, kClientWidth,
                              kClientHeight, application_.ownerWindow(), nullptr, application_.programInstance(),
                              this);
    builder_ = std::make_unique<platform::win32::FormBuilder>(window_, platform::kFormFont);
    builder_->setBackground(window_, platform::clSkyBlue);
    buildMenu();
    buildControls();
    sizeAndCentre();

    MainFormControls& controls = *this;
    form_ = std::make_unique<TForm1>(controls, services_, loop_, environment);
    loop_.addMessageFilter(window_, [this](MSG& message) { return keyboard(message); });
}

MainWindow::~MainWindow()
{
    form_.reset();  // closes the port while the controls exist
    loop_.removeMessageFilter(window_);
    platform::win32::destroyOwnWindow(window_);
}

HWND MainWindow::control(int id) const
{
    if (HWND found = GetDlgItem(window_, id))
        return found;
    return GetDlgItem(GetDlgItem(window_, IdPanel1), id);
}

void MainWindow::buildMenu()
{
    HMENU MainMenu1 = CreateMenu();
    HMENU Settings1 = CreatePopupMenu();
    AppendMenuW(Settings1, MF_STRING, IdSetupComport1, L"Comport");
    AppendMenuW(MainMenu1, MF_POPUP, reinterpret_cast<UINT_PTR>(Settings1), L"Settings");
    AppendMenuW(MainMenu1, MF_STRING, IdHelp1, L"Help");  // a command of the menu bar itself
    SetMenu(window_, MainMenu1);
}

void MainWindow::buildControls()
{
    platform::win32::FormBuilder& b = *builder_;
    // The labels first: the controls that take the focus follow in the design's tab order,
    // which is the order they are created in.
    HWND Label3 = b.label(window_, IdLabel3, "GPS time synchronisation", {96, 8, 177, 16});
    b.setFont(Label3, platform::kStatusLineFont);
    b.setTextColour(Label3, platform::clBlue);
    b.label(window_, IdLabel5, "(Must be run as administrator)", {192, 29, 138, 13});
    b.label(window_, IdLabel1, "GPS time", {96, 83, 44, 13});
    b.label(window_, IdLabel2, "Computer date/time", {273, 83, 93, 13});

    HWND Edit_Data = b.edit(window_, IdEdit_Data, {273, 56, 145, 21});
    SetWindowLongPtrW(Edit_Data, GWL_STYLE, GetWindowLongPtrW(Edit_Data, GWL_STYLE) | WS_GROUP);
    HWND Panel1 = b.panel(window_, IdPanel1, {0, 143, 529, 79});
    b.label(Panel1, IdLabel4, "Last updated", {136, 40, 62, 13});
    b.label(Panel1, IdLabel6, "Receive data", {353, 40, 64, 13});
    b.edit(Panel1, IdEdit2, {96, 8, 153, 21}, "Not yet updated");
    b.edit(Panel1, IdEdit3, {272, 8, 249, 21});
    b.button(Panel1, IdButton_Open, "Open", {15, 8, 75, 25});
    HWND Button_close = b.button(Panel1, IdButton_close, "Close", {15, 39, 75, 25});
    EnableWindow(Button_close, FALSE);
    HWND Panel2 = b.panel(Panel1, IdPanel2, {432, 40, 17, 14}, false, platform::clRed);
    ShowWindow(Panel2, SW_HIDE);
    b.edit(window_, IdEdit1, {96, 56, 153, 21});
    b.button(window_, IdButton1, "Update time", {224, 112, 75, 25});
    // The radio items last in the tab order, "Local" checked.
    b.radioGroup(window_, IdRadioGroup1, "UTC/Local", {444, 48, 76, 65}, IdRadioGroup1Item0,
                 {std::string(timesync::kUtcText), std::string(timesync::kLocalText)}, {8, 18, 64, 20}, 22);
    CheckRadioButton(window_, IdRadioGroup1Item0, IdRadioGroup1Item1, IdRadioGroup1Item1);
    focus_ = Edit_Data;
}

void MainWindow::sizeAndCentre()
{
    // The client area below the menu bar is the design's, at the screen's resolution; the
    // window is centred on the screen's work area.
    const int width = builder_->scaled(kClientWidth);
    const int height = builder_->scaled(kClientHeight);
    RECT frame{0, 0, width, height};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), TRUE,
                       static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE)));
    SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A menu bar that wraps takes more than one line: the frame grows by what is missing.
    RECT client;
    GetClientRect(window_, &client);
    RECT outer;
    GetWindowRect(window_, &outer);
    const int outerWidth = outer.right - outer.left + width - client.right;
    const int outerHeight = outer.bottom - outer.top + height - client.bottom;
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    SetWindowPos(window_, nullptr, work.left + (work.right - work.left - outerWidth) / 2,
                 work.top + (work.bottom - work.top - outerHeight) / 2, outerWidth, outerHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT MainWindow::onMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (builder_)
        if (const auto result = builder_->colourMessage(window_, message, wParam, lParam))
            return *result;
    switch (message) {
    case WM_COMMAND:
        command(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            // The focus comes back to where it was when the user returns.
            platform::win32::rememberFocus(window_, focus_);
            return 0;
        }
        if (focus_ != nullptr && IsWindow(focus_) && IsWindowEnabled(focus_))
            SetFocus(focus_);
        if (!activated_) {
            // The first activation loads the settings; it runs once the activation is done,
            // so that an error box it shows stands over an active window.
            activated_ = true;
            application_.post([this] { form_->FormActivate(); });
        }
        return 0;
    case WM_TIMER:
        if (wParam == kFrameTimer) {
            KillTimer(window_, kFrameTimer);
            if (form_)
                form_->flushTexts();
            return 0;
        }
        break;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_MINIMIZE) {
            application_.minimise();
            return 0;
        }
        break;
    case WM_DPICHANGED: {
        builder_->rescale(HIWORD(wParam));
        platform::win32::moveToSuggested(window_, lParam);
        return 0;
    }
    case WM_CLOSE:
        application_.guard([this] { form_->FormClose(); });
        DestroyWindow(window_);
        return 0;
    case WM_DESTROY:
        KillTimer(window_, kFrameTimer);
        if (application_.mainWindow() == window_)
            PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void MainWindow::command(int id, int notification)
{
    platform::win32::Application& app = application_;
    TForm1& form = *form_;
    const bool clicked = notification == BN_CLICKED;  // also 0 for a menu command
    switch (id) {
    case IdButton_Open:
        if (clicked)
            app.guard([&form] { form.ComPortOpen(); });
        break;
    case IdButton_close:
        if (clicked)
            app.guard([&form] { form.ComPortClose(); });
        break;
    case IdButton1:
        if (clicked)
            app.guard([&form] { form.Button1Click(); });
        break;
    case IdSetupComport1:
        app.guard([&form] { form.Button_SettingsClick(); });
        break;
    case IdHelp1:
        app.guard([&form] { form.Help1Click(); });
        break;
    }
}

bool MainWindow::keyboard(MSG& message)
{
    return platform::win32::takeMainWindowKeys(window_, message);
}

std::string MainWindow::text(Text control) const
{
    switch (control) {
    case Text::Edit1: return platform::win32::windowText(this->control(IdEdit1));
    case Text::Edit_Data: return platform::win32::windowText(this->control(IdEdit_Data));
    case Text::Edit2: return platform::win32::windowText(this->control(IdEdit2));
    case Text::Edit3: return platform::win32::windowText(this->control(IdEdit3));
    case Text::Label1: return platform::win32::windowText(this->control(IdLabel1));
    case Text::Label3: return platform::win32::windowText(this->control(IdLabel3));
    }
    return {};
}

void MainWindow::setText(Text control, const std::string& text)
{
    auto setBox = [&](int id) { platform::win32::setEditText(this->control(id), text); };
    switch (control) {
    case Text::Edit1: setBox(IdEdit1); break;
    case Text::Edit_Data: setBox(IdEdit_Data); break;
    case Text::Edit2: setBox(IdEdit2); break;
    case Text::Edit3: setBox(IdEdit3); break;
    case Text::Label1: builder_->setLabelText(this->control(IdLabel1), text); break;
    case Text::Label3: builder_->setLabelText(this->control(IdLabel3), text); break;
    }
}

void MainWindow::requestTextFrame()
{
    SetTimer(window_, kFrameTimer, kFrameMilliseconds, nullptr);
}

int MainWindow::radioGroup1ItemIndex() const
{
    if (IsDlgButtonChecked(window_, IdRadioGroup1Item0) == BST_CHECKED)
        return 0;
    if (IsDlgButtonChecked(window_, IdRadioGroup1Item1) == BST_CHECKED)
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
    if (focus_ == open || focus_ == close)
        focus_ = openEnabled ? open : close;
}

void MainWindow::setPanel2Visible(bool visible)
{
    ShowWindow(control(IdPanel2), visible ? SW_SHOWNA : SW_HIDE);
}

void MainWindow::showComportDialog()
{
    ComportDialog dialog(window_, *form_, application_, loop_);
    dialog.exec();
}

void MainWindow::showErrorLater(std::exception_ptr error)
{
    application_.showErrorLater(error, window_);
}

}  // namespace solvane
