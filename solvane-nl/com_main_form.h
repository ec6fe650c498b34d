#pragma once

#include <string>

#include "solvane-nl/com_data_packet.h"
#include "solvane-nl/com_port.h"
#include "solvane-nl/main_form_controls.h"
#include "timesync/clock_log.h"
#include "timesync/clock_mode.h"
#include "timesync/date_time.h"
#include "timesync/rmc_time.h"
#include "timesync/local_time_source.h"
#include "timesync/system_clock.h"

namespace solvane_nl {

// The texts the main window puts into its boxes and captions.
inline constexpr char kNotYetSynchronisedText[] = "Nog niet gesynchroniseerd";
inline constexpr char kSettingsFileName[] = "GPSclock.ini";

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

// The behaviour of the Dutch edition's main window: what its activation, its close, its
// buttons and each received packet do. Plain C++: it reaches the window only through
// MainFormControls, so each front-end's window is a thin shell around it and tests can drive
// it directly.
//
// Owns the port component ComPort and the packet component ComDataPacket1, bound to each
// other for its whole life, and the run-wide state of the window's module (SettingsDir,
// GpsTime). The controls, the serial watch and what the environment names are the caller's
// and must outlive it. UI thread only.
//
// Handlers that fail throw; the window runs them under the application's guard, which shows
// the error box. ComDataPacket1Packet is the exception: the port component runs it, and an
// error that escapes it (a clock update that finds no valid date in the hourly trigger) costs
// that packet only, without a message; later packets are handled as usual.
//
// The texts that the handling of a packet writes are held back until the window's next text
// frame (flushTexts), so that a stream of packets costs one layout of each box per frame and
// the clock update that a packet triggers waits for none; every rule that reads a box reads
// the text last set there, shown or not.
class TForm1 {
public:
    // ComPort starts closed with its default settings (COM1, 4800 baud, 8N1, no flow control).
    // `serialWatch` is the front-end's event loop, on which the port watches its line.
    TForm1(MainFormControls& controls, platform::SerialWatch& serialWatch, const MainFormEnvironment& environment);
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // Once per run, at the window's first activation: SettingsDir from the working directory,
    // then Bt_LoadClick and, when that succeeded, Button_OpenClick.
    void FormActivate();
    // Stores the settings (Bt_StoreClick); an error means the window must stay open.
    void FormClose();

    // Toggles the port: closes it when open, else opens it.
    void Button_OpenClick();
    // The Config dialog: applies the user's picks on OK. Throws "Registry error (...)" before
    // showing anything when the ports cannot be listed, and the open error when a new port
    // name cannot be opened.
    void Button_SettingsClick();
    // The settings file "GPSclock.ini" in SettingsDir ("Failed to load settings",
    // "Failed to store settings").
    void Bt_LoadClick();
    void Bt_StoreClick();
    // The clock update: sets the clock from GpsTime, one second on, when Edit1 holds more than
    // 15 characters. Throws ConvertError when GpsTime forms no valid date and time.
    void Button1Click();

    // The port's events: Button_Open's caption follows the port.
    void ComPortOpen();
    void ComPortClose();
    // The receiver vanished: the port is closed already; the error box tells the user once.
    void ComPortConnectionLost(const ComPortError& error);

    // One "$GPRMC" packet: the GPS text into Edit1 ("Bad data" when the time or date cannot be
    // read), then the computer's time into Edit_Data, then the hourly update on a sentence
    // stamped hh:00:00. The texts wait for the next text frame.
    void ComDataPacket1Packet(const std::string& packet);

    // Shows the texts held back since the last text frame: the window calls it one text
    // frame after MainFormControls::requestTextFrame().
    void flushTexts() { texts_.flush(); }

    // The path of the settings file: SettingsDir joined with "GPSclock.ini", or the bare name
    // (the working directory) when the directory could not be told.
    std::string SettingsFile() const;

    const std::string& SettingsDir() const { return settingsDir_; }
    const timesync::GpsTime& GpsTime() const { return gpsTime_; }

    // The packet component is declared first so that it outlives its binding to the port.
    TComDataPacket ComDataPacket1;
    TComPort ComPort;

private:
    // The UTC/Local choice of RadioGroup1.
    timesync::ClockMode clockMode() const;

    MainFormControls& controls_;
    platform::ControlTexts<MainFormText> texts_{controls_};
    timesync::SystemClock& clock_;
    timesync::ClockLog& clockLog_;
    const timesync::LocalTimeSource& localTime_;
    timesync::DateTimeSeparators separators_;
    std::string settingsDir_;
    timesync::GpsTime gpsTime_;
};

}  // namespace solvane_nl
