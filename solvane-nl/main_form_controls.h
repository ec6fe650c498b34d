#pragma once

#include <exception>
#include <optional>
#include <string>

#include "platform/ui/control_texts.h"
#include "solvane-nl/setup_choices.h"

namespace solvane_nl {

// The boxes of the main window whose text its behaviour touches.
enum class MainFormText {
    Edit1,      // GPS date and time, "Bad data"; the user may type into it
    Edit_Data,  // computer date and time, "Update failed"
    Edit2,      // last update
};

// The controls of the main window that its behaviour (TForm1) reads and writes, and the two
// things it asks of the window system: the Config dialog and an error box that does not
// come from a handler. Each front-end's window implements it; tests may put a plain record in
// its place. Called on the UI thread only.
class MainFormControls : public platform::TextControls<MainFormText> {
public:
    using Text = MainFormText;

    // The item index of RadioGroup1 (0 "UTC", 1 "Local", -1 none).
    virtual int radioGroup1ItemIndex() const = 0;

    // Button_Open, the hidden button that toggles the port. The window may take it down
    // before the port's last close event arrives; then buttonOpenExists() is false.
    virtual bool buttonOpenExists() const = 0;
    virtual void setButtonOpenCaption(const std::string& caption) = 0;

    // The lamp ComLed6 follows the port's received-data signal.
    virtual void setComLed6Signal(bool lit) = 0;

    // Shows the Config dialog modally with the lists and preselections of `choices`. On OK
    // the same lists with the user's picks; nothing on Cancel or when the dialog is closed
    // by its frame.
    virtual std::optional<SetupChoices> showSetupDialog(const SetupChoices& choices) = 0;

    // Shows an error that arose outside a window handler (the receiver vanished) in the
    // application's error box, once the current event has been handled.
    virtual void showErrorLater(std::exception_ptr error) = 0;
};

}  // namespace solvane_nl
