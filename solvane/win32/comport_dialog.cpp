/*
 * Implements the native Comport dialog. ModalDialogOf builds it from the design and forwards its
 * commands here, and TForm2 reaches its controls through the SettingsFormControls overrides below.
 * Only a click on Button1 acts: it closes the dialog with OK after the guarded store.
 */
#include "solvane/win32/comport_dialog.h"

#include "platform/os/wide_text_windows.h"
#include "platform/win32/shell/application.h"
#include "platform/win32/shell/control_text.h"

namespace solvane {

ComportDialog::ComportDialog(HWND mainWindow, TForm1& mainForm, platform::win32::Application& application)
    : ModalDialogOf(application, kComportDialogDesign, L"SolvaneForm2", mainWindow), form_(*this, mainForm)
{
    build();
}

void ComportDialog::command(int id, int notification)
{
    if (id != IdButton1 || notification != BN_CLICKED)
        return;
    // The dialog closes with the result OK also when storing failed: the error box comes
    // first, then the dialog closes.
    application().guard([this] { form_.Button1Click(); });
    close(true);
}

void ComportDialog::clearItems(Combo box)
{
    HWND target = control(controlOf(box));
    const std::wstring kept = platform::win32::wideWindowText(target);  // removing the items leaves the text
    // The list is emptied and the kept text set back, so refilling never wipes what the box shows.
    SendMessageW(target, CB_RESETCONTENT, 0, 0);
    SetWindowTextW(target, kept.c_str());
}

void ComportDialog::addItem(Combo box, const std::string& item)
{
    HWND target = control(controlOf(box));
    const std::wstring kept = platform::win32::wideWindowText(target);
    SendMessageW(target, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(platform::wideFromUtf8(item).c_str()));
    // The kept text is set back after each item, so listing ports never replaces what the user or
    // FormActivate put there.
    SetWindowTextW(target, kept.c_str());
}

bool ComportDialog::checkBox1Checked() const
{
    // Only BST_CHECKED counts as on; any other state reads as off.
    return IsDlgButtonChecked(handle(), IdCheckBox1) == BST_CHECKED;
}

void ComportDialog::setCheckBox1Checked(bool checked)
{
    CheckDlgButton(handle(), IdCheckBox1, checked ? BST_CHECKED : BST_UNCHECKED);
}

}  // namespace solvane
