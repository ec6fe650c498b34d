/*
 * Runs the Qt port setup dialog: the constructor builds the form from kComSetupFrmDesign, fills
 * the port list from the given choices and selects each list's pick. The dialog only records picks
 * while it is open. After OK, picked() reads all six lists back into a copy of the choices, and
 * runSetupDialog returns that copy; after any other ending it returns nothing.
 */
#include "solvane-nl/qt/com_setup_frm.h"

#include <QComboBox>
#include <QPushButton>

namespace solvane_nl {

namespace {

// The other five lists hold their texts in enum order, so a selected row number is the enum value.
// A list with no selection (index -1) keeps `current`.
template <class Enum>
Enum pickedOf(const QComboBox* list, Enum current)
{
    return list->currentIndex() < 0 ? current : static_cast<Enum>(list->currentIndex());
}

}  // namespace

TComSetupFrm::TComSetupFrm(const SetupChoices& choices, QWidget* parent)
    : QDialog(parent), choices_(choices)
{
    const platform::FormDesign& design = kComSetupFrmDesign;
    setObjectName(platform::fromUtf8(design.name));
    setWindowTitle(platform::fromUtf8(design.caption));
    setFixedSize(design.clientWidth, design.clientHeight);
    widgets_ = platform::buildForm(*this, design);

    for (const std::string& port : choices.ports)
        list(0)->addItem(QString::fromStdString(port));
    // Row 0 gets -1 when no port is chosen, which leaves the port list with nothing selected; e.g.
    // port 2 over {"COM1","COM3","COM4"} selects "COM4".
    const int picks[] = {
        choices.port ? static_cast<int>(*choices.port) : -1, static_cast<int>(choices.baudRate),
        static_cast<int>(choices.dataBits),                  static_cast<int>(choices.stopBits),
        static_cast<int>(choices.parity),                    static_cast<int>(choices.flowControl),
    };
    for (int row = 0; row < 6; ++row)
        list(row)->setCurrentIndex(picks[row]);

    connect(okButton(), &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton(), &QPushButton::clicked, this, &QDialog::reject);
}

QComboBox* TComSetupFrm::list(int index) const
{
    return static_cast<QComboBox*>(widgets_[com_setup_frm_design::kLists[static_cast<std::size_t>(index)]]);
}

QPushButton* TComSetupFrm::okButton() const
{
    return static_cast<QPushButton*>(widgets_[kComSetupFrmDesign.defaultButton]);
}

QPushButton* TComSetupFrm::cancelButton() const
{
    return static_cast<QPushButton*>(widgets_[kComSetupFrmDesign.cancelButton]);
}

SetupChoices TComSetupFrm::picked() const
{
    // Starting from the copy carries `ports` through unchanged, so `result.port` still indexes the
    // same list.
    SetupChoices result = choices_;
    const int port = list(0)->currentIndex();
    result.port = port < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(port));
    result.baudRate = pickedOf(list(1), choices_.baudRate);
    result.dataBits = pickedOf(list(2), choices_.dataBits);
    result.stopBits = pickedOf(list(3), choices_.stopBits);
    result.parity = pickedOf(list(4), choices_.parity);
    result.flowControl = pickedOf(list(5), choices_.flowControl);
    return result;
}

std::optional<SetupChoices> runSetupDialog(const SetupChoices& choices, QWidget* parent)
{
    // The dialog lives only for this call; its picks are read before it goes out of scope.
    TComSetupFrm dialog(choices, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.picked();
}

}  // namespace solvane_nl
