#include "solvane/qt/comport_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>

#include "platform/qt/application.h"
#include "platform/qt/first_activation.h"
#include "platform/qt/form_widgets.h"

namespace solvane {

namespace {

constexpr int kClientWidth = 186;
constexpr int kClientHeight = 155;

QComboBox* makeCombo(QWidget* parent, const char* name, QRect place, const QStringList& items)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    // Typed text is the value as typed: Enter does not turn it into a new item, and no
    // completion swaps it for an item that differs in case ("com5" stays, not "COM5").
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    box->addItems(items);
    box->setGeometry(place);
    return box;
}

}  // namespace

ComportDialog::ComportDialog(QWidget* mainWindow, TForm1& mainForm, platform::Application& application)
    : QDialog(mainWindow), form_(*this, mainForm)
{
    setObjectName("Form2");
    setWindowTitle("Comport");
    setFont(platform::qtFont(platform::kDialogFont));
    resize(kClientWidth, kClientHeight);

    ComboBox5 = makeCombo(this, "ComboBox5", {8, 8, 73, 21}, {});
    ComboBox5->setEditText("COM1");
    platform::placeLabel(this, "Label5", "Port", {8, 27, 19, 14});
    ComboBox1 = makeCombo(this, "ComboBox1", {112, 8, 61, 21},
                          {"1200", "2400", "4800", "9600", "19200", "38400", "57600"});
    ComboBox1->setEditText("4800");
    platform::placeLabel(this, "Label1", "Baud", {112, 27, 24, 13});
    ComboBox2 = makeCombo(this, "ComboBox2", {8, 55, 73, 21}, {"7", "8"});
    ComboBox2->setCurrentIndex(1);
    platform::placeLabel(this, "Label2", "Data bits", {8, 74, 43, 13});
    ComboBox3 = makeCombo(this, "ComboBox3", {112, 55, 61, 21}, {"1", "2"});
    ComboBox3->setCurrentIndex(0);
    platform::placeLabel(this, "Label3", "Stop bits", {112, 74, 42, 13});
    ComboBox4 = makeCombo(this, "ComboBox4", {8, 101, 72, 21}, {"None", "Odd", "Even", "Mark", "Space"});
    ComboBox4->setCurrentIndex(0);
    platform::placeLabel(this, "Label4", "Parity", {8, 120, 28, 13});

    Button1 = platform::placeButton(this, "Button1", "Select", {112, 99, 61, 25});
    Button1->setToolTip("Save to INI file");

    CheckBox1 = new QCheckBox("No date change", this);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox1->setToolTip("For GPS units with faulty date in $GPRMC");
    CheckBox1->setGeometry(81, 130, 97, 17);

    setTabOrder(Button1, ComboBox1);
    setTabOrder(ComboBox1, ComboBox2);
    setTabOrder(ComboBox2, ComboBox3);
    setTabOrder(ComboBox3, ComboBox4);
    setTabOrder(ComboBox4, ComboBox5);
    setTabOrder(ComboBox5, CheckBox1);
    Button1->setFocus();  // Enter right after opening presses Select

    if (mainWindow != nullptr)
        move(mainWindow->frameGeometry().center() - rect().center());

    platform::runOnFirstActivation(*this, application.guarded([this] { form_.FormActivate(); }));
    // Select closes the dialog also when storing failed: the error box comes first, then the
    // dialog closes with its result.
    connect(Button1, &QPushButton::clicked, this, [this, &application] {
        application.guard([this] { form_.Button1Click(); });
        accept();
    });
}

ComportDialog::~ComportDialog() = default;

void ComportDialog::keyPressEvent(QKeyEvent* event)
{
    // The dialog has no Cancel button, so Esc closes nothing. Enter presses Select only where
    // Select has the focus, and the button takes that key itself; in a box or on the check
    // box Enter does nothing.
    if (event->matches(QKeySequence::Cancel) || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QComboBox* ComportDialog::combo(Combo box) const
{
    switch (box) {
    case Combo::ComboBox1: return ComboBox1;
    case Combo::ComboBox2: return ComboBox2;
    case Combo::ComboBox3: return ComboBox3;
    case Combo::ComboBox4: return ComboBox4;
    case Combo::ComboBox5: return ComboBox5;
    }
    return ComboBox5;
}

std::string ComportDialog::text(Combo box) const
{
    return combo(box)->currentText().toStdString();
}

void ComportDialog::setText(Combo box, const std::string& text)
{
    combo(box)->setEditText(QString::fromStdString(text));
}

void ComportDialog::clearItems(Combo box)
{
    QComboBox* target = combo(box);
    const QString kept = target->currentText();  // removing the items leaves the text alone
    target->clear();
    target->setEditText(kept);
}

void ComportDialog::addItem(Combo box, const std::string& item)
{
    QComboBox* target = combo(box);
    const QString kept = target->currentText();
    target->addItem(QString::fromStdString(item));
    target->setEditText(kept);
}

bool ComportDialog::checkBox1Checked() const
{
    return CheckBox1->isChecked();
}

void ComportDialog::setCheckBox1Checked(bool checked)
{
    CheckBox1->setChecked(checked);
}

}  // namespace solvane
