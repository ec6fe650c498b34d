#include "solvane/win32/comport_dialog.h"

#include <commctrl.h>

#include "platform/os/wide_text_windows.h"
#include "platform/win32/event_loop.h"
#include "platform/win32/shell/application.h"
#include "platform/win32/shell/control_text.h"
#include "platform/win32/shell/own_window.h"

namespace solvane {

namespace {

constexpr wchar_t kWindowClass[] = L"SolvaneForm2";
constexpr int kClientWidth = 186;
constexpr int kClientHeight = 155;

std::function<void(ComportDialog&)>& shownHook()
{
    static std::function<void(ComportDialog&)> hook;
    return hook;
}

}  // namespace

ComportDialog::ComportDialog(HWND mainWindow, TForm1& mainForm, platform::win32::Application& application,
                             platform::win32::EventLoop& loop)
    : mainWindow_(mainWindow), application_(application), loop_(loop), form_(*this, mainForm)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc =
        &platform::win32::windowProcedure<ComportDialog, &ComportDialog::window_, &ComportDialog::onMessage>;
    windowClass.hInstance = application_.programInstance();
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassExW(&windowClass);

    window_ = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kWindowClass, L"Comport",
                              WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, 0, 0, kClientWidth,
                              kClientHeight, mainWindow_, nullptr, application_.programInstance(), this);
    builder_ = std::make_unique<platform::win32::FormBuilder>(window_, platform::kDialogFont);
    platform::win32::FormBuilder& b = *builder_;

    // The labels first; the controls that take the focus follow in the design's tab order.
    b.label(window_, IdLabel5, "Port", {8, 27, 19, 14});
    b.label(window_, IdLabel1, "Baud", {112, 27, 24, 13});
    b.label(window_, IdLabel2, "Data bits", {8, 74, 43, 13});
    b.label(window_, IdLabel3, "Stop bits", {112, 74, 42, 13});
    b.label(window_, IdLabel4, "Parity", {8, 120, 28, 13});
    HWND Button1 = b.button(window_, IdButton1, "Select", {112, 99, 61, 25});
    b.setToolTip(Button1, "Save to INI file");
    HWND ComboBox1 = b.comboBox(window_, IdComboBox1, {112, 8, 61, 21},
                                {"1200", "2400", "4800", "9600", "19200", "38400", "57600"});
    SetWindowTextW(ComboBox1, L"4800");
    HWND ComboBox2 = b.comboBox(window_, IdComboBox2, {8, 55, 73, 21}, {"7", "8"});
    SendMessageW(ComboBox2, CB_SETCURSEL, 1, 0);
    HWND ComboBox3 = b.comboBox(window_, IdComboBox3, {112, 55, 61, 21}, {"1", "2"});
    SendMessageW(ComboBox3, CB_SETCURSEL, 0, 0);
    HWND ComboBox4 = b.comboBox(window_, IdComboBox4, {8, 101, 72, 21}, {"None", "Odd", "Even", "Mark", "Space"});
    SendMessageW(ComboBox4, CB_SETCURSEL, 0, 0);
    HWND ComboBox5 = b.comboBox(window_, IdComboBox5, {8, 8, 73, 21}, {});
    SetWindowTextW(ComboBox5, L"COM1");
    HWND CheckBox1 = b.checkBox(window_, IdCheckBox1, "No date change", {81, 130, 97, 17});
    b.setToolTip(CheckBox1, "For GPS units with faulty date in $GPRMC");

    // The client area of the design, centred over the main window and kept on its screen.
    platform::win32::centreOver(window_, mainWindow_, b.scaled(kClientWidth), b.scaled(kClientHeight));

    loop_.addMessageFilter(window_, [this](MSG& message) { return keyboard(message); });
}

ComportDialog::~ComportDialog()
{
    *alive_ = false;
    loop_.removeMessageFilter(window_);
    platform::win32::destroyOwnWindow(window_);
}

void ComportDialog::setShownHook(std::function<void(ComportDialog&)> hook)
{
    shownHook() = std::move(hook);
}

ComportDialog::Result ComportDialog::exec()
{
    // Modal: the main window takes no input until the dialog has closed; the serial lines
    // and the posted work keep being served by the loop meanwhile.
    const bool ownerWasEnabled = mainWindow_ != nullptr && IsWindowEnabled(mainWindow_);
    if (ownerWasEnabled)
        EnableWindow(mainWindow_, FALSE);
    ShowWindow(window_, SW_SHOWNORMAL);
    SetForegroundWindow(window_);
    SetFocus(control(IdButton1));  // Enter right after opening presses Select
    if (shownHook())
        application_.post([this, alive = std::weak_ptr<bool>(alive_)] {
            if (const auto token = alive.lock(); token && *token)
                shownHook()(*this);
        });
    loop_.runUntil([this] { return closed_; });
    // The owner is enabled before the dialog goes, so that the activation returns to it.
    if (ownerWasEnabled)
        EnableWindow(mainWindow_, TRUE);
    ShowWindow(window_, SW_HIDE);
    if (mainWindow_ != nullptr)
        SetActiveWindow(mainWindow_);
    return result_;
}

void ComportDialog::close(Result result)
{
    result_ = result;
    closed_ = true;
}

void ComportDialog::select()
{
    // The dialog closes with the result OK also when storing failed: the error box comes
    // first, then the dialog closes.
    application_.guard([this] { form_.Button1Click(); });
    close(Result::Ok);
}

LRESULT ComportDialog::onMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == IdButton1 && HIWORD(wParam) == BN_CLICKED && !closed_)
            select();
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !activated_) {
            // The first activation fills the port list and the boxes from the settings.
            activated_ = true;
            application_.post([this, alive = std::weak_ptr<bool>(alive_)] {
                if (const auto token = alive.lock(); token && *token)
                    form_.FormActivate();
            });
        }
        break;
    case WM_DPICHANGED: {
        builder_->rescale(HIWORD(wParam));
        platform::win32::moveToSuggested(window_, lParam);
        return 0;
    }
    case WM_CLOSE:
        close(Result::None);  // the window's close button: nothing is stored
        return 0;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

bool ComportDialog::keyboard(MSG& message)
{
    if (!IsWindow(window_) || (message.hwnd != window_ && !IsChild(window_, message.hwnd)))
        return false;
    const bool enterOrEsc = (message.message == WM_KEYDOWN || message.message == WM_CHAR)
                            && (message.wParam == VK_RETURN || message.wParam == VK_ESCAPE);
    if (enterOrEsc) {
        // An open drop-down list takes Enter and Esc itself, to close.
        HWND focus = GetFocus();
        for (int id : {IdComboBox1, IdComboBox2, IdComboBox3, IdComboBox4, IdComboBox5}) {
            HWND box = control(id);
            if ((focus == box || IsChild(box, focus)) && SendMessageW(box, CB_GETDROPPEDSTATE, 0, 0))
                return false;
        }
        // No Cancel button: Esc closes nothing. Enter presses Select when it has the focus,
        // and does nothing elsewhere.
        if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN && focus == control(IdButton1))
            SendMessageW(window_, WM_COMMAND, MAKEWPARAM(IdButton1, BN_CLICKED),
                         reinterpret_cast<LPARAM>(control(IdButton1)));
        return true;
    }
    return IsDialogMessageW(window_, &message) != FALSE;
}

HWND ComportDialog::combo(Combo box) const
{
    switch (box) {
    case Combo::ComboBox1: return control(IdComboBox1);
    case Combo::ComboBox2: return control(IdComboBox2);
    case Combo::ComboBox3: return control(IdComboBox3);
    case Combo::ComboBox4: return control(IdComboBox4);
    case Combo::ComboBox5: return control(IdComboBox5);
    }
    return control(IdComboBox5);
}

std::string ComportDialog::text(Combo box) const
{
    return platform::win32::windowText(combo(box));
}

void ComportDialog::setText(Combo box, const std::string& text)
{
    SetWindowTextW(combo(box), platform::wideFromUtf8(text).c_str());
}

void ComportDialog::clearItems(Combo box)
{
    HWND target = combo(box);
    const std::wstring kept = platform::win32::wideWindowText(target);  // removing the items leaves the text
    SendMessageW(target, CB_RESETCONTENT, 0, 0);
    SetWindowTextW(target, kept.c_str());
}

void ComportDialog::addItem(Combo box, const std::string& item)
{
    HWND target = combo(box);
    const std::wstring kept = platform::win32::wideWindowText(target);
    SendMessageW(target, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(platform::wideFromUtf8(item).c_str()));
    SetWindowTextW(target, kept.c_str());
}

bool ComportDialog::checkBox1Checked() const
{
    return IsDlgButtonChecked(window_, IdCheckBox1) == BST_CHECKED;
}

void ComportDialog::setCheckBox1Checked(bool checked)
{
    CheckDlgButton(window_, IdCheckBox1, checked ? BST_CHECKED : BST_UNCHECKED);
}

}  // namespace solvane
