#pragma once

#include <optional>

#include "platform/win32/shell/modal_dialog.h"
#include "solvane-nl/com_setup_frm_design.h"
#include "solvane-nl/setup_choices.h"

namespace platform::win32 {
class Application;
}

namespace solvane_nl {

// The port setup dialog "Config" with native controls, built from its design
// (com_setup_frm_design.h): six pick-only lists in the group " Settings ", "OK" pressed by
// Enter and "Cancel" by Esc. Enter on a focused Cancel presses Cancel, and the default
// button's border follows: it is Cancel's while Cancel has the focus, OK's otherwise.
// Picking an entry only records it; the caller applies the picks after OK. The focus starts
// on the port list.
//
// Made for one showing (exec()), centred over its owner, and destroyed after it. The owner,
// the application object and the thread's event loop must outlive it. UI thread only.
class TComSetupFrm : public platform::win32::ModalDialogOf<TComSetupFrm> {
public:
    using enum com_setup_frm_design::ControlId;
    static constexpr int IdFirstLabel = IdPortLabel;  // the six labels follow in the lists' order

    // Fills the lists from `choices` and selects its picks (the port list may show none).
    TComSetupFrm(HWND owner, const SetupChoices& choices, platform::win32::Application& application);

    // Shows the dialog modally, the owner disabled meanwhile, and returns the picks after
    // OK; nothing after Cancel, Esc or a close by the frame.
    std::optional<SetupChoices> exec();

    // The list at `index` (0 port ... 5 flow control).
    HWND list(int index) const { return control(IdPortList + index); }

    // The lists of the choices with the entries chosen now.
    SetupChoices picked() const;

private:
    void command(int id, int notification) override;

    SetupChoices choices_;
};

}  // namespace solvane_nl
