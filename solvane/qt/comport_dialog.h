#pragma once

#include <QDialog>

#include <string>

#include "platform/qt/form_widgets.h"
#include "solvane/comport_dialog_design.h"
#include "solvane/settings_form.h"
#include "solvane/settings_form_controls.h"

class QComboBox;

namespace platform {
class Application;
}

namespace solvane {

class TForm1;

// The Comport dialog, TForm2: the Qt shell that builds the dialog of its design
// (comport_dialog_design.h), centred over the main window, and hands its events to the
// behaviour (TForm2 of settings_form.h) through the application's error box guard. "Select"
// closes it with the result Accepted even when storing failed; closing its window leaves
// everything as it was. There is no Cancel: Esc closes nothing, and Enter presses Select
// only when Select has the focus.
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
    std::string text(Combo box) const override { return platform::controlText(*widgets_[controlOf(box)]); }
    void setText(Combo box, const std::string& text) override
    {
        platform::setControlText(*widgets_[controlOf(box)], text);
    }
    void clearItems(Combo box) override;
    void addItem(Combo box, const std::string& item) override;
    bool checkBox1Checked() const override;
    void setCheckBox1Checked(bool checked) override;

    platform::FormWidgets widgets_;
    TForm2 form_;
};

}  // namespace solvane
