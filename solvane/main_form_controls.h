#pragma once

#include <exception>

#include "platform/ui/control_texts.h"

namespace solvane {

// The boxes and labels of the main window whose text its behaviour touches.
enum class MainFormText {
    Edit1,      // GPS date and time, "Bad data"; the user may type into it
    Edit_Data,  // computer date and time, "Update failed"
    Edit2,      // last update
    Edit3,      // last line received
    Label1,     // caption of Edit1
    Label3,     // status line
};

// The controls of the main window that its behaviour (TForm1) reads and writes, and the two
// things it asks of the window system: the Comport dialog and an error box that does not come
// from a handler. Each front-end's window implements it over its widgets; tests may implement
// it over plain fields. Called on the UI thread only.
class MainFormControls : public platform::TextControls<MainFormText> {
public:
    using Text = MainFormText;

    // The item index of RadioGroup1 (0 "UTC", 1 "Local", -1 none).
    virtual int radioGroup1ItemIndex() const = 0;

    // Enables or disables Button_Open and Button_close.
    virtual void setPortButtons(bool openEnabled, bool closeEnabled) = 0;

    virtual void setPanel2Visible(bool visible) = 0;

    // Creates the Comport dialog, shows it modally, and destroys it when it has closed.
    virtual void showComportDialog() = 0;

    // Shows an error that arose outside a window handler (the receiver vanished) in the
    // application's error box, once the current event has been handled.
    virtual void showErrorLater(std::exception_ptr error) = 0;
};

}  // namespace solvane
