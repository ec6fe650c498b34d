#pragma once

#include <QDialog>

#include <optional>

#include "platform/qt/form_widgets.h"
#include "solvane-nl/com_setup_frm_design.h"
#include "solvane-nl/setup_choices.h"

class QComboBox;
class QPushButton;

namespace solvane_nl {

// The port setup dialog "Config", built from its design (com_setup_frm_design.h): six
// pick-only lists in the group " Settings ", "OK" (the default, pressed by Enter) and
// "Cancel" (pressed by Esc). Picking an entry only records it; the caller applies the picks
// after OK. Created for one showing; UI thread.
class TComSetupFrm : public QDialog {
    Q_OBJECT
public:
    // Fills the lists from `choices` and selects its picks (the port list may show none).
    explicit TComSetupFrm(const SetupChoices& choices, QWidget* parent = nullptr);

    // The lists of `choices` with the entries chosen now.
    SetupChoices picked() const;

    // The six lists in their order on screen, and the two buttons.
    QComboBox* list(int index) const;
    QPushButton* okButton() const;
    QPushButton* cancelButton() const;

private:
    SetupChoices choices_;
    platform::FormWidgets widgets_;
};

// Shows the dialog modally over `parent` and returns the picks after OK; nothing after
// Cancel or a close by the frame.
std::optional<SetupChoices> runSetupDialog(const SetupChoices& choices, QWidget* parent);

}  // namespace solvane_nl
