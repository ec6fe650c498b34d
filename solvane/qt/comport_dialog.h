#pragma once

#include <QDialog>

#include <string>

#include "solvane/settings_form_controls.h"
#include "solvane/settings_form.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace platform {
class Application;
}

namespace solvane {

class TForm1;

// The Comport dialog, TForm2: the Qt shell that builds the controls of the design, centred
// over the main window, and hands its events to the behaviour (TForm2 of settings_form.h)
// through the application's error box guard. "Select" closes it with the result Accepted
// even when storing failed; closing its window leaves everything as it was. There is no
// Cancel: Esc closes nothing, and Enter presses Select only when Select has the focus.
//
// Made for one showing (exec()) and destroyed after it. The main window, its behaviour and
// the application object must outlive it. UI thread only.
class ComportDialog : public QDialog, private SettingsFormControls {
public:
    ComportDialog(QWidget* mainWindow, TForm1& mainForm, platform::Application& application);
    ~ComportDialog() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QComboBox* combo(Combo box) const;

    // SettingsFormControls
    std::string text(Combo box) const override;
    void setText(Combo box, const std::string& text) override;
    void clearItems(Combo box) override;
    void addItem(Combo box, const std::string& item) override;
    bool checkBox1Checked() const override;
    void setCheckBox1Checked(bool checked) override;

    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QComboBox* ComboBox3 = nullptr;
    QComboBox* ComboBox4 = nullptr;
    QComboBox* ComboBox5 = nullptr;
    QPushButton* Button1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    TForm2 form_;
};

}  // namespace solvane
