/*
 * Carries the Comport dialog's behaviour: it moves the main behaviour's PortSettings into the
 * dialog's boxes and back, reaching the dialog only through SettingsFormControls. FormActivate
 * refills the port list before setting the texts, so the stored port name shows even when it is
 * not listed. Select goes through ListBox1Click, which reads the boxes, saves the file and
 * refreshes the main window's status line.
 */
#include "solvane/settings_form.h"

#include <string>

#include "solvane/com_main_form.h"
#include "timesync/integer_reading.h"

namespace solvane {

TForm2::TForm2(SettingsFormControls& controls, TForm1& mainForm) : controls_(controls), mainForm_(mainForm) {}

void TForm2::FormActivate()
{
    GetSerialPorts();
    const PortSettingsRecord& s = mainForm_.Settings.PortSettings;
    controls_.setText(Combo::ComboBox5, s.PortName);  // also a name that is not listed
    controls_.setText(Combo::ComboBox1, std::to_string(s.Baud));
    controls_.setText(Combo::ComboBox2, std::to_string(s.DataBits));
    controls_.setText(Combo::ComboBox3, std::to_string(s.StopBits));
    controls_.setText(Combo::ComboBox4, s.ParityName);
    controls_.setCheckBox1Checked(s.SaveTime);
}

void TForm2::GetSerialPorts()
{
    controls_.clearItems(Combo::ComboBox5);
    const TCommPortSet ports = mainForm_.ZylSerialPort1.GetExistingCommPorts();
    // Bit 255 stands for devices of other names; they are not listed.
    for (int number = static_cast<int>(TCommPort::spCOM1); number <= static_cast<int>(TCommPort::spCOM254); ++number)
        if (ports.test(static_cast<std::size_t>(number)))
            controls_.addItem(Combo::ComboBox5, mainForm_.ZylSerialPort1.CommPortToString(static_cast<TCommPort>(number)));
}

void TForm2::Button1Click()
{
    ListBox1Click();
}

void TForm2::ListBox1Click()
{
    PortSettingsRecord& s = mainForm_.Settings.PortSettings;
    s.PortName = controls_.text(Combo::ComboBox5);
    // When a number box does not read, PortName and any numbers before it are already changed in
    // memory, but nothing is written and the status line is not refreshed.
    s.Baud = timesync::readInteger(controls_.text(Combo::ComboBox1));
    s.DataBits = timesync::readInteger(controls_.text(Combo::ComboBox2));
    s.StopBits = timesync::readInteger(controls_.text(Combo::ComboBox3));
    s.ParityName = controls_.text(Combo::ComboBox4);
    mainForm_.Settings.SavePortSettings(controls_.checkBox1Checked());
    mainForm_.ShowPortStatus();
}

}  // namespace solvane
