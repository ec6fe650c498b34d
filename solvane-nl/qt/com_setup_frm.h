#pragma once

#include <QDialog>

#include <array>
#include <optional>

#include "solvane-nl/setup_choices.h"

class QComboBox;
class QPushButton;

namespace solvane_nl {

// The port setup dialog "Config": a group " Settings " with six pick-only lists, each under
// its label ("Port", "Baud rate", "Data bits", "Stop bits", "Parity", "Flow control"), and
// the buttons "OK" (the default, pressed by Enter) and "Cancel". Picking an entry only
// records it; the caller applies the picks after OK. Created for one showing; UI thread.
class TComSetupFrm : public QDialog {
    Q_OBJECT
public:
    // Fills the lists from `choices` and selects its picks (the port list may show none).
    explicit TComSetupFrm(const SetupChoices& choices, QWidget* parent = nullptr);

    // The lists of `choices` with the entries chosen now.
    SetupChoices picked() const;

    // The six lists in their order on screen, and the two buttons.
    QComboBox* list(int index) const { return lists_.at(static_cast<std::size_t>(index)); }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    SetupChoices choices_;
    std::array<QComboBox*, 6> lists_{};
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// Shows the dialog modally over `parent` and returns the picks after OK; nothing after
// Cancel or a close by the frame.
std::optional<SetupChoices> runSetupDialog(const SetupChoices& choices, QWidget* parent);

}  // namespace solvane_nl
