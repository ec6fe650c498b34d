/*
 * Native port setup dialog. The constructor builds the controls, fills the port list with UTF-16
 * names and selects each list's pick. exec() runs the modal loop, which ends in command() when OK
 * or Cancel is clicked. After OK, picked() reads the six lists back into a copy of the choices.
 */
#include "solvane-nl/win32/com_setup_frm.h"

#include <commctrl.h>

#include "platform/os/wide_text_windows.h"

namespace solvane_nl {

namespace {

int selectedIndex(HWND list)
{
    return static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0));  // CB_ERR (-1): none
}

template <class Enum>
Enum pickedOf(HWND list, Enum current)
{
    const int index = selectedIndex(list);
    // The five setting lists hold their texts in enum order, so a selected row is the enum value;
    // with no selection, `current` is kept.
    return index < 0 ? current : static_cast<Enum>(index);
}

}  // namespace

TComSetupFrm::TComSetupFrm(HWND owner, const SetupChoices& choices, platform::win32::Application& application)
    : ModalDialogOf(application, kComSetupFrmDesign, L"SolvaneComSetupFrm", owner), choices_(choices)
{
    build();
    for (const std::string& port : choices_.ports)
        SendMessageW(list(0), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(platform::wideFromUtf8(port).c_str()));
    // Row 0 gets -1 when no port is chosen; CB_SETCURSEL with -1 clears that list's selection.
    const int picks[] = {
        choices_.port ? static_cast<int>(*choices_.port) : -1,  static_cast<int>(choices_.baudRate),
        static_cast<int>(choices_.dataBits),                    static_cast<int>(choices_.stopBits),
        static_cast<int>(choices_.parity),                      static_cast<int>(choices_.flowControl),
    };
    for (int row = 0; row < 6; ++row)
        SendMessageW(list(row), CB_SETCURSEL, static_cast<WPARAM>(picks[row]), 0);
}

std::optional<SetupChoices> TComSetupFrm::exec()
{
    // runModal is true only when the dialog was closed by close(true).
    if (!runModal())
        return std::nullopt;
    return picked();
}

SetupChoices TComSetupFrm::picked() const
{
    SetupChoices result = choices_;
    const int port = selectedIndex(list(0));
    result.port = port < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(port));
    result.baudRate = pickedOf(list(1), choices_.baudRate);
    result.dataBits = pickedOf(list(2), choices_.dataBits);
    result.stopBits = pickedOf(list(3), choices_.stopBits);
    result.parity = pickedOf(list(4), choices_.parity);
    result.flowControl = pickedOf(list(5), choices_.flowControl);
    return result;
}

void TComSetupFrm::command(int id, int notification)
{
    // A click, or Enter and Esc as the dialog base hands them on; picking an entry only
    // records it.
    if (notification != BN_CLICKED)
        return;
    if (id == IdOk)
        close(true);
    else if (id == IdCancel)
        close(false);
}

}  // namespace solvane_nl
