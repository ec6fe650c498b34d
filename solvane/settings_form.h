#pragma once

#include "solvane/settings_form_controls.h"

namespace solvane {

class TForm1;

// The behaviour of the Comport dialog: it shows the port settings of the main window's
// module, lists the COM ports present, and on Select stores what the boxes hold. It reads
// and writes the dialog through SettingsFormControls.
//
// Lives for one showing of the dialog; the main window's behaviour must outlive it. UI thread
// only. Handlers let failures escape to the error box.
class TForm2 {
public:
    TForm2(SettingsFormControls& controls, TForm1& mainForm);

    // Each showing: lists the ports, then fills the boxes from PortSettings.
    void FormActivate();

    // Fills the items of the port box with the COM ports present, COM1 to COM254 in
    // numeric order; other device names are left out.
    void GetSerialPorts();

    // "Select": stores the boxes (ListBox1Click). The dialog closes afterwards whether or not
    // this throws; that is the window's part.
    void Button1Click();

    // Reads the boxes into PortSettings (port and parity names unchanged, the numbers by the
    // integer reading), writes the settings file and shows the new status line. Throws
    // timesync::ConvertError for a box that holds no integer, and EIniFileException when the
    // file cannot be written; the steps after the failure do not run.
    void ListBox1Click();

private:
    using Combo = SettingsFormControls::Combo;

    SettingsFormControls& controls_;
    TForm1& mainForm_;
};

}  // namespace solvane
