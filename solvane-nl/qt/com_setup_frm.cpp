#include "solvane-nl/qt/com_setup_frm.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <string_view>

#include "platform/qt/form_widgets.h"

namespace solvane_nl {

namespace {

// Rows of the " Settings " group: label and list side by side, one row every 28 pixels.
constexpr int kRowTop = 22;
constexpr int kRowStep = 28;
constexpr int kLabelLeft = 12;
constexpr int kListLeft = 88;
constexpr int kListWidth = 113;

template <std::size_t N>
void fill(QComboBox* list, const std::array<std::string_view, N>& texts, int selected)
{
    for (const std::string_view text : texts)
        list->addItem(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    list->setCurrentIndex(selected);
}

template <class Enum>
Enum pickedOf(const QComboBox* list, Enum current)
{
    return list->currentIndex() < 0 ? current : static_cast<Enum>(list->currentIndex());
}

}  // namespace

TComSetupFrm::TComSetupFrm(const SetupChoices& choices, QWidget* parent)
    : QDialog(parent), choices_(choices)
{
    setObjectName("ComSetupFrm");
    setWindowTitle("Config");
    setFixedSize(225, 246);

    auto* group = new QGroupBox(" Settings ", this);
    group->setGeometry(8, 6, 209, 196);

    const char* const labels[] = {"Port", "Baud rate", "Data bits", "Stop bits", "Parity", "Flow control"};
    const char* const names[] = {"PortList", "BaudRateList", "DataBitsList",
                                 "StopBitsList", "ParityList", "FlowControlList"};
    for (int row = 0; row < 6; ++row) {
        const int top = kRowTop + row * kRowStep;
        auto* list = new QComboBox(group);
        list->setObjectName(names[row]);
        list->setEditable(false);
        list->setGeometry(kListLeft, top, kListWidth, 21);
        auto* label = new QLabel(labels[row], group);
        label->setGeometry(kLabelLeft, top + 3, kListLeft - kLabelLeft - 4, 15);
        label->setBuddy(list);
        lists_[static_cast<std::size_t>(row)] = list;
    }

    for (const std::string& port : choices.ports)
        lists_[0]->addItem(QString::fromStdString(port));
    lists_[0]->setCurrentIndex(choices.port ? static_cast<int>(*choices.port) : -1);
    fill(lists_[1], kBaudRateTexts, static_cast<int>(choices.baudRate));
    fill(lists_[2], kDataBitsTexts, static_cast<int>(choices.dataBits));
    fill(lists_[3], kStopBitsTexts, static_cast<int>(choices.stopBits));
    fill(lists_[4], kParityTexts, static_cast<int>(choices.parity));
    fill(lists_[5], kFlowControlTexts, static_cast<int>(choices.flowControl));

    ok_ = platform::placeButton(this, "OkButton", "OK", {56, 212, 75, 25});
    ok_->setDefault(true);
    cancel_ = platform::placeButton(this, "CancelButton", "Cancel", {142, 212, 75, 25});
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    lists_[0]->setFocus();
}

SetupChoices TComSetupFrm::picked() const
{
    SetupChoices result = choices_;
    const int port = lists_[0]->currentIndex();
    result.port = port < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(port));
    result.baudRate = pickedOf(lists_[1], choices_.baudRate);
    result.dataBits = pickedOf(lists_[2], choices_.dataBits);
    result.stopBits = pickedOf(lists_[3], choices_.stopBits);
    result.parity = pickedOf(lists_[4], choices_.parity);
    result.flowControl = pickedOf(lists_[5], choices_.flowControl);
    return result;
}

std::optional<SetupChoices> runSetupDialog(const SetupChoices& choices, QWidget* parent)
{
    TComSetupFrm dialog(choices, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.picked();
}

}  // namespace solvane_nl
