#include "solvane/qt/comport_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>

#include "platform/qt/application.h"
#include "platform/qt/first_activation.h"

namespace solvane {

ComportDialog::ComportDialog(QWidget* mainWindow, TForm1& mainForm, platform::Application& application)
    : QDialog(mainWindow), form_(*this, mainForm)
{
    const platform::FormDesign& design = kComportDialogDesign;
    setObjectName(platform::fromUtf8(design.name));
    setWindowTitle(platform::fromUtf8(design.caption));
    resize(design.clientWidth, design.clientHeight);
    widgets_ = platform::buildForm(*this, design);
    if (mainWindow != nullptr)
        move(mainWindow->frameGeometry().center() - rect().center());

    platform::runOnFirstActivation(*this, application.guarded([this] { form_.FormActivate(); }));
    // Select closes the dialog also when storing failed: the error box comes first, then the
    // dialog closes with its result.
    connect(static_cast<QPushButton*>(widgets_["Button1"]), &QPushButton::clicked, this, [this, &application] {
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
    return static_cast<QComboBox*>(widgets_[controlOf(box)]);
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
    return static_cast<const QCheckBox*>(widgets_["CheckBox1"])->isChecked();
}

void ComportDialog::setCheckBox1Checked(bool checked)
{
    static_cast<QCheckBox*>(widgets_["CheckBox1"])->setChecked(checked);
}

}  // namespace solvane
