#include "solvane-nl/win32/main_window.h"

#include <algorithm>

#include <commctrl.h>

#include "platform/os/wide_text_windows.h"
#include "platform/win32/event_loop.h"
#include "platform/win32/shell/application.h"
#include "platform/win32/shell/control_text.h"
#include "platform/win32/shell/own_window.h"
#include "solvane-nl/font_fitting.h"
#include "solvane-nl/win32/com_led.h"
#include "solvane-nl/win32/com_setup_frm.h"
#include "timesync/shared_texts.h"

namespace solvane_nl {

namespace {

constexpr wchar_t kWindowClass[] = L"SolvaneNlForm1";
constexpr platform::win32::Place kComLed6{328, 8, 25, 25};  // in Panel1
constexpr platform::win32::Place kLabel3{110, 16, 207, 20};
constexpr int kButtonSettingsLeft = 424;

// The width in device pixels of `text` in `font` at `dpi`, made as the form builder makes
// its fonts.
int textWidth(HWND window, const platform::DesignFont& font, int dpi, const std::wstring& text)
{
    HFONT handle = CreateFontW(-MulDiv(font.pixelHeight, dpi, 96), 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE,
                               FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               VARIABLE_PITCH | FF_SWISS, platform::wideFromUtf8(font.family).c_str());
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, handle);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    DeleteObject(handle);
    return static_cast<int>(extent.cx);
}

platform::RgbColour systemColour(int index)
{
    const COLORREF colour = GetSysColor(index);
    return {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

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
    window_ = CreateWindowExW(WS_EX_CONTROLPARENT, kWindowClass, L"Solvane", WS_OVERLAPPEDWINDOW,
                              DesignedFrame.left, DesignedFrame.top, DesignedFrame.width, DesignedFrame.height,
                              application_.ownerWindow(), nullptr, application_.programInstance(), this);
    builder_ = std::make_unique<platform::win32::FormBuilder>(window_, platform::kFormFont);
    builder_->setBackground(window_, platform::clSkyBlue);
    buildControls();
    placeWindow();

    MainFormControls& controls = *this;
    form_ = std::make_unique<TForm1>(controls, loop_, environment);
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

void MainWindow::buildControls()
{
    platform::win32::FormBuilder& b = *builder_;
    // In the design's creation order, which is also its tab order. The first control starts
    // a group, so that the arrow keys in the radio group, the last one, stay in it.
    HWND Label1 = b.label(window_, IdLabel1, "GPS", {155, 96, 44, 13});
    SetWindowLongPtrW(Label1, GWL_STYLE, GetWindowLongPtrW(Label1, GWL_STYLE) | WS_GROUP);
    b.label(window_, IdLabel2, "Computer", {320, 96, 67, 13});
    HWND Label3 = b.label(window_, IdLabel3, "GPS / Computer tijd synchronisatie", kLabel3);
    fitHeading();
    b.setFont(Label3, headingFont_);
    b.setTextColour(Label3, platform::clBlue);

    // The three hidden buttons exist, so that their handlers are where the design has them,
    // but they are neither seen nor reached by the mouse or the keyboard.
    HWND Button_Open = b.button(window_, IdButton_Open, "Open", {0, 56, 75, 25});
    ShowWindow(Button_Open, SW_HIDE);
    HWND Button_Settings = b.button(window_, IdButton_Settings, "Config", {kButtonSettingsLeft, 15, 75, 25});
    b.edit(window_, IdEdit_Data, {270, 64, 145, 21});

    // Panel1 has the buttons' colour, as the design's panels do, framed by its bevels.
    HWND Panel1 = b.panel(window_, IdPanel1, {48, 160, 433, 57}, true, systemColour(COLOR_BTNFACE));
    ComLed6 = std::make_unique<TComLed>(Panel1, IdComLed6, RECT{});
    placeLamp();
    b.label(Panel1, IdLabel6, "Data", {330, 32, 64, 13});
    b.label(Panel1, IdLabel4, "Laatste update", {88, 32, 62, 13});
    b.edit(Panel1, IdEdit2, {48, 8, 153, 21}, kNotYetSynchronisedText);

    ShowWindow(b.button(window_, IdBt_Store, "Store", {0, 88, 75, 25}), SW_HIDE);
    ShowWindow(b.button(window_, IdBt_Load, "Load", {0, 120, 75, 25}), SW_HIDE);
    b.edit(window_, IdEdit1, {96, 64, 153, 21});
    b.button(window_, IdButton1, "Synchroniseer", {205, 120, 100, 25});
    b.radioGroup(window_, IdRadioGroup1, "Tijd", {424, 56, 73, 81}, IdRadioGroup1Item0,
                 {std::string(timesync::kUtcText), std::string(timesync::kLocalText)}, {8, 20, 60, 17}, 26);
    CheckRadioButton(window_, IdRadioGroup1Item0, IdRadioGroup1Item1, IdRadioGroup1Item1);
    focus_ = Button_Settings;  // the first control that takes the focus
}

void MainWindow::fitHeading()
{
    // The largest size, from the design's down, at which the heading ends short of the
    // Config button.
    const std::wstring heading = L"GPS / Computer tijd synchronisatie";
    const int room = builder_->scaled(kHeadingRoom);
    headingFont_.pixelHeight = fittingPixelSize(platform::kHeadingFont.pixelHeight, [&](int pixelSize) {
        platform::DesignFont font = platform::kHeadingFont;
        font.pixelHeight = pixelSize;
        return textWidth(window_, font, builder_->dpi(), heading) <= room;
    });
}

void MainWindow::placeLamp()
{
    // The lamp is no control of the form builder's: placed here at the window's resolution.
    SetWindowPos(ComLed6->handle(), nullptr, builder_->scaled(kComLed6.left), builder_->scaled(kComLed6.top),
                 builder_->scaled(kComLed6.width), builder_->scaled(kComLed6.height), SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::placeWindow()
{
    // The designed outer size is that of a frame at 96 dots per inch. The inside that leaves
    // is scaled with the screen's resolution and the frame of this system put around it, so
    // that no control is cut off at any scaling; at 96 dots per inch the outer size is the
    // designed one.
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE));
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const int frameWidth = frame.right - frame.left;
    const int frameHeight = frame.bottom - frame.top;
    const int dpi = builder_->dpi();
    const int width = builder_->scaled(DesignedFrame.width - MulDiv(frameWidth, 96, dpi)) + frameWidth;
    const int height = builder_->scaled(DesignedFrame.height - MulDiv(frameHeight, 96, dpi)) + frameHeight;
    // Where designed, kept on the screen's work area.
    int left = builder_->scaled(DesignedFrame.left);
    int top = builder_->scaled(DesignedFrame.top);
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    left = std::max<int>(work.left, std::min<int>(left, work.right - width));
    top = std::max<int>(work.top, std::min<int>(top, work.bottom - height));
    SetWindowPos(window_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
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
        if (!activated_ && form_) {
            // The first activation loads the settings and opens the port, once per run; it
            // runs once the activation is done, so that an error box it shows stands over an
            // active window.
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
        placeLamp();
        platform::win32::moveToSuggested(window_, lParam);
        return 0;
    }
    case WM_CLOSE:
        // The settings are stored; when that fails, the error box says so and the window
        // stays open. Every further close stores again.
        if (application_.guard([this] { form_->FormClose(); }))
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
    if (notification != BN_CLICKED || !form_)
        return;
    platform::win32::Application& app = application_;
    TForm1& form = *form_;
    switch (id) {
    case IdButton_Open: app.guard([&form] { form.Button_OpenClick(); }); break;
    case IdButton_Settings: app.guard([&form] { form.Button_SettingsClick(); }); break;
    case IdBt_Store: app.guard([&form] { form.Bt_StoreClick(); }); break;
    case IdBt_Load: app.guard([&form] { form.Bt_LoadClick(); }); break;
    case IdButton1: app.guard([&form] { form.Button1Click(); }); break;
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
    }
    return {};
}

void MainWindow::setText(Text control, const std::string& text)
{
    int id = IdEdit1;
    switch (control) {
    case Text::Edit1: id = IdEdit1; break;
    case Text::Edit_Data: id = IdEdit_Data; break;
    case Text::Edit2: id = IdEdit2; break;
    }
    platform::win32::setEditText(this->control(id), text);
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

bool MainWindow::buttonOpenExists() const
{
    return IsWindow(window_) && control(IdButton_Open) != nullptr;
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
    TComSetupFrm dialog(window_, choices, application_, loop_);
    return dialog.exec();
}

void MainWindow::showErrorLater(std::exception_ptr error)
{
    application_.showErrorLater(error, window_);
}

}  // namespace solvane_nl
