#include "platform/win32/shell/modal_dialog.h"

#include "platform/win32/event_loop.h"
#include "platform/win32/shell/application.h"

namespace platform::win32 {

namespace {

bool isEnterOrEsc(const MSG& message)
{
    return (message.message == WM_KEYDOWN || message.message == WM_CHAR)
           && (message.wParam == VK_RETURN || message.wParam == VK_ESCAPE);
}

}  // namespace

ModalDialog::ModalDialog(Application& application, const FormDesign& design, const wchar_t* windowClass, HWND owner)
    : FormWindow(application, design, windowClass, Role::Dialog, owner)
{
}

bool ModalDialog::runModal()
{
    const HWND ownerWindow = owner();
    const bool ownerWasEnabled = ownerWindow != nullptr && IsWindowEnabled(ownerWindow);
    if (ownerWasEnabled)
        EnableWindow(ownerWindow, FALSE);
    ShowWindow(handle(), SW_SHOWNORMAL);
    SetForegroundWindow(handle());
    if (keptFocus() != nullptr)
        SetFocus(keptFocus());  // Enter right after opening goes to the first tab stop
    application().post(lifetime(), [this] { shown(); });
    EventLoop::current().runUntil([this] { return closed_; });
    if (ownerWasEnabled)
        EnableWindow(ownerWindow, TRUE);
    ShowWindow(handle(), SW_HIDE);
    if (ownerWindow != nullptr)
        SetActiveWindow(ownerWindow);
    return accepted_;
}

void ModalDialog::close(bool accepted)
{
    if (closed_)
        return;
    accepted_ = accepted;
    closed_ = true;
}

void ModalDialog::shown() {}

bool ModalDialog::listOpenAt(HWND target) const
{
    for (const ControlDesign& designed : design().controls) {
        if (designed.kind != ControlKind::ComboBox && designed.kind != ControlKind::PickList)
            continue;
        HWND list = control(designed.name);
        if ((target == list || IsChild(list, target)) && SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0))
            return true;
    }
    return false;
}

HWND ModalDialog::buttonFor(const MSG& key) const
{
    if (key.wParam == VK_ESCAPE)
        return design().cancelButton.empty() ? nullptr : control(design().cancelButton);
    // Enter presses the push button it goes to, else the default one.
    for (const ControlDesign& designed : design().controls)
        if (designed.kind == ControlKind::Button && control(designed.name) == key.hwnd)
            return key.hwnd;
    return design().defaultButton.empty() ? nullptr : control(design().defaultButton);
}

bool ModalDialog::keyboard(MSG& message)
{
    if (!isOurs(message))
        return false;
    if (isEnterOrEsc(message)) {
        // A key goes to the control that has the focus; an open list takes Enter and Esc
        // itself, to close.
        if (listOpenAt(message.hwnd))
            return false;
        if (message.message == WM_KEYDOWN && !closed_)
            if (HWND button = buttonFor(message))
                SendMessageW(handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                             reinterpret_cast<LPARAM>(button));
        return true;
    }
    // Tab and the arrow keys move the focus, Space presses the focused button. The focus may
    // have moved, by a key or a click: the default button follows it.
    const bool taken = IsDialogMessageW(handle(), &message) != FALSE;
    showDefaultButton();
    return taken;
}

void ModalDialog::showDefaultButton()
{
    // The dialog manager does this only in windows of its own making; in others it may leave
    // no button the default one.
    if (design().defaultButton.empty())
        return;
    HWND focus = GetFocus();
    if (focus != handle() && !IsChild(handle(), focus))
        return;  // the user is elsewhere: the dialog keeps what it showed
    bool focusOnButton = false;
    for (const ControlDesign& designed : design().controls)
        focusOnButton = focusOnButton || (designed.kind == ControlKind::Button && control(designed.name) == focus);
    for (const ControlDesign& designed : design().controls) {
        if (designed.kind != ControlKind::Button)
            continue;
        HWND button = control(designed.name);
        const bool isDefault = focusOnButton ? button == focus : designed.name == design().defaultButton;
        const LONG_PTR type = GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK;
        if ((type == BS_DEFPUSHBUTTON) != isDefault)
            SendMessageW(button, BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

LRESULT ModalDialog::onMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case DM_GETDEFID:
        if (!design().defaultButton.empty())
            return MAKELRESULT(GetDlgCtrlID(control(design().defaultButton)), DC_HASDEFID);
        break;
    case WM_COMMAND:
        if (closed_)
            return 0;
        break;
    case WM_CLOSE:
        close(false);  // the frame's close button: nothing changes
        return 0;
    }
    return FormWindow::onMessage(message, wParam, lParam);
}

}  // namespace platform::win32
