#pragma once

#include <string>

#include "timesync/clock_log.h"
#include "timesync/clock_mode.h"
#include "timesync/date_time.h"
#include "timesync/rmc_time.h"
#include "timesync/local_time_source.h"
#include "timesync/system_clock.h"
#include "solvane/application_services.h"
#include "solvane/main_form_controls.h"
#include "solvane/port_settings.h"
#include "solvane/zyl_serial_port.h"

namespace solvane {

// What the main window takes from outside: the system clock it sets, the log of its settings,
// the local clock it reads, the user's separators for the date error, and where port names
// lead. The clock, the log, the local time source and the port directory must outlive the
// window.
struct MainFormEnvironment {
    timesync::SystemClock& clock;
    timesync::ClockLog& clockLog;
    const timesync::LocalTimeSource& localTime;
    timesync::DateTimeSeparators separators{};
    const platform::PortDirectory& ports;
};

// The behaviour of the English edition's main window: start-up, the port buttons, the menu,
// the update button and the line-by-line intake of sentences. It reads and writes the
// window through MainFormControls and never touches a widget itself; the serial component
// watches its line through the front-end's serial watch.
//
// It owns the run-wide records of the window's module (GpsTime, ComputerTime, the port
// settings with SettingsDir) and the serial component, from the window's creation to its
// end. Every handler runs on the UI thread, one at a time; the component raises its events
// there too. Handlers let failures escape (the window hands them to the error box), except
// ZylSerialPort1Receive, whose failures the component drops with the line.
//
// The texts that the handling of a received line writes are held back until the window's
// next text frame (flushTexts), so that a stream of lines costs one layout of each box per
// frame and the clock update that a line triggers waits for none; every rule that reads a
// box reads the text last set there, shown or not.
class TForm1 {
public:
    // The controls, the application services and the serial watch must outlive the form.
    TForm1(MainFormControls& controls, ApplicationServices& application, platform::SerialWatch& serialWatch,
           const MainFormEnvironment& environment);
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // The run-wide records.
    timesync::GpsTime GpsTime;
    timesync::ComputerTime ComputerTime;
    PortSettingsStore Settings;  // PortSettings and SettingsDir

    TZylSerialPort ZylSerialPort1;

    // First activation of the window: loads the settings from the working directory and
    // shows them in the status line.
    void FormActivate();

    // "GPS time synchronisation on COM3,4800,8,1,None" into Label3, from PortSettings.
    void ShowPortStatus();

    // Shows the status, then sets the component up from PortSettings. A parity name other
    // than the five known ones leaves the component's parity as it was.
    void ApplySettings();

    // "Open": applies the settings and opens the port; the buttons switch to the open state
    // only when the port opened. Throws EZylSerialPortException when it cannot open, and
    // with kNoPortText when the port name is empty.
    void ComPortOpen();
    static constexpr const char* kNoPortText =
        "There is no port to connect to: choose one under Settings > Comport";

    // "Close": switches the buttons to the closed state, closes the port, empties Edit3.
    void ComPortClose();

    // Settings > Comport: closes the port and shows the Comport dialog. The port stays
    // closed afterwards.
    void Button_SettingsClick();

    // Help: asks for the contents of Solvane.chm in the working directory of this moment.
    void Help1Click();

    // The window closes: closes the port.
    void FormClose();

    // One received line, read from the component: see receiveLine.
    void ZylSerialPort1Receive(TZylSerialPort& Sender, const std::string& Buffer);

    // The handling of one received line: shows it in Edit3, and when it is a "$GPRMC"
    // sentence reads its time, shows the computer and GPS texts and runs the update on the
    // full hour. The texts wait for the next text frame; a date error of the update escapes.
    void receiveLine(const std::string& line);

    // Shows the texts held back since the last text frame: the window calls it one text
    // frame after MainFormControls::requestTextFrame().
    void flushTexts() { texts_.flush(); }

    // "Update time", also run by the hourly trigger: sets the clock from GpsTime when Edit1
    // holds a GPS text. Throws timesync::ConvertError when GpsTime forms no date and time.
    void Button1Click();

    // The receiver vanished while the port was open (the component has closed it): the
    // buttons switch to the closed state and the error box shows why, after this event.
    void ZylSerialPort1ConnectionLost(TZylSerialPort& Sender, const EZylSerialPortException& Error);

private:
    // The UTC/Local choice of RadioGroup1.
    timesync::ClockMode clockMode() const;

    MainFormControls& controls_;
    platform::ControlTexts<MainFormText> texts_{controls_};
    ApplicationServices& application_;
    timesync::SystemClock& clock_;
    timesync::ClockLog& clockLog_;
    const timesync::LocalTimeSource& localTime_;
    timesync::DateTimeSeparators separators_;
};

}  // namespace solvane
