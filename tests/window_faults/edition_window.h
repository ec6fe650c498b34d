#pragma once

#include <memory>
#include <string>

#include "platform/os/port_names.h"
#include "tests/support/edition_sentences.h"
#include "timesync/local_time_source.h"
#include "timesync/clock_log.h"
#include "timesync/system_clock.h"

class QWidget;

namespace platform {
class Application;
}

namespace window_faults {

using testsupport::Edition;

// One edition's main window as the user meets it, in-process: the real Qt window (headless
// under QT_QPA_PLATFORM=offscreen) with its real serial component, so that fault tests can
// be written once for both editions. The differences between the editions (how the port
// opens, how settings are stored, how a sentence is framed, their messages) sit behind this
// interface.
//
// Each start() ... end() is one run of the program in the process's working directory.
// The application object, the clock, its log and the local time source are the caller's and
// must outlive the object; message boxes go to the application's sink, which the caller sets.
// UI thread only.
class EditionWindow {
public:
    virtual ~EditionWindow() = default;

    // The settings file in the working directory: "GPSdata.ini" or "GPSclock.ini".
    virtual std::string settingsFileName() const = 0;

    // Creates and shows the window, and returns once its first activation has loaded the
    // settings.
    virtual void start() = 0;

    // Opens the port as the user does: "Open" in the English edition; the Dutch edition has
    // opened it by itself at start. True when it is open.
    virtual bool openPort() = 0;
    virtual bool portOpen() const = 0;

    // The GPS date and time text (Edit1).
    virtual std::string gpsText() const = 0;

    // Stores the settings as the user does: Select in Settings > Comport in the English
    // edition, closing the window in the Dutch one (which stays open when storing fails).
    virtual void storeSettings() = 0;

    // The window, while the run lasts.
    virtual QWidget& widget() = 0;

    // The run ends: the window and its port are taken down.
    virtual void end() = 0;

    // What the receiver sends so that the window takes `sentence` (no line end) in
    // (testsupport::framedFor).
    virtual std::string framed(const std::string& sentence) const = 0;

    // The message of a receiver that vanished while the port was open.
    virtual std::string lostLineMessage() const = 0;

    // The message of settings that cannot be stored in the file at `path`.
    virtual std::string storeFailureMessage(const std::string& path) const = 0;
};

// The window of `edition`, its port names looked up in `ports` (which must outlive it), so
// that the English edition's default port "vcom1" and the Dutch edition's "COM1" reach
// whatever the test maps under those names.
std::unique_ptr<EditionWindow> makeEditionWindow(Edition edition, platform::Application& app,
                                                 timesync::SystemClock& clock, timesync::ClockLog& clockLog,
                                                 const timesync::LocalTimeSource& localTime,
                                                 const platform::PortDirectory& ports);

}  // namespace window_faults
