#pragma once

#include <functional>
#include <utility>

#include "platform/win32/shell/form_window.h"

namespace platform::win32 {

// The base of our Win32 dialogs, as QDialog is of Qt's: a FormWindow of a fixed frame,
// centred over its owner, made for one showing (runModal()) and destroyed after it.
//
// runModal() disables the owner, shows the dialog with the focus on its first tab stop, and
// serves the thread's event loop (the serial lines and the posted work among it) until the
// dialog closes; the owner is enabled again before the dialog hides, so that the activation
// returns to it. The window's close button closes the dialog unaccepted.
//
// Keys: Tab, Shift+Tab and the arrow keys move through the controls; Enter presses the push
// button it goes to, else the design's default button, and Esc the design's cancel button
// (neither when the design names none); an open drop-down list takes both itself, to close.
// As in a dialog of the system, a focused push button shows as the default one, since Enter
// presses it, and with the focus anywhere else the design's default button does.
//
// The owner, the application object and the thread's event loop must outlive it. UI thread
// only.
class ModalDialog : public FormWindow {
protected:
    ModalDialog(Application& application, const FormDesign& design, const wchar_t* windowClass, HWND owner);

    // Shows the dialog modally and returns once it has closed: whether it was accepted.
    bool runModal();

    // Ends runModal() (or the one to come), accepted or not; the commands that follow are
    // dropped.
    void close(bool accepted);
    bool isClosed() const { return closed_; }

    // Runs once the dialog is up, from inside runModal(), after the work its first
    // activation posted (tests drive the dialog from here: ModalDialogOf).
    virtual void shown();

    bool keyboard(MSG& message) override;
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool listOpenAt(HWND target) const;
    HWND buttonFor(const MSG& key) const;
    void showDefaultButton();

    bool closed_ = false;
    bool accepted_ = false;
};

// A ModalDialog that tests may drive: setShownHook() names what to do with each dialog of the
// type once it is up.
template <class Dialog>
class ModalDialogOf : public ModalDialog {
public:
    // Called once each dialog of the type is up, from inside runModal(); empty: nothing.
    static void setShownHook(std::function<void(Dialog&)> hook) { shownHook() = std::move(hook); }

protected:
    using ModalDialog::ModalDialog;

    void shown() override
    {
        if (const auto hook = shownHook())
            hook(static_cast<Dialog&>(*this));
    }

private:
    static std::function<void(Dialog&)>& shownHook()
    {
        static std::function<void(Dialog&)> hook;
        return hook;
    }
};

}  // namespace platform::win32
