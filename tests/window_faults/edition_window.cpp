/*
 * Builds, for either edition, an EditionWindow that drives the real main window in-process, with
 * the factory at the end choosing the English or Dutch class. Each class owns its form's
 * environment, a serial watch and the window. start() creates and shows the window, then runs
 * events until the first activation has loaded the settings. The other methods click, trigger or
 * read named child widgets and form members. end() destroys the window and each destructor calls
 * it, so after end() a new run can start().
 */
#include "tests/window_faults/edition_window.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <stdexcept>

#include "platform/qt/application.h"
#include "platform/qt/qt_serial_watch.h"
#include "solvane-nl/qt/main_window.h"
#include "solvane/qt/main_window.h"
#include "tests/support/pty_event_loop.h"

namespace window_faults {

namespace {

using namespace std::chrono_literals;

std::string lineText(const QWidget& window, const char* name)
{
    // A missing QLineEdit of that object name throws std::logic_error naming the control, so a
    // renamed control fails the test instead of being dereferenced as null.
    const auto* edit = window.findChild<QLineEdit*>(name);
    if (edit == nullptr)
        throw std::logic_error(std::string("no control ") + name);
    return edit->text().toStdString();
}

// Runs `action` on the application's modal dialog once it is shown and active (its
// activation fills it), from inside the dialog's own event loop.
void whenDialogShows(QObject& owner, std::function<void(QDialog&)> action)
{
    // Parented to owner, so if no dialog ever becomes active the timer goes away with the window
    // instead of polling forever.
    auto* poll = new QTimer(&owner);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action = std::move(action)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isActiveWindow())
            return;
        poll->stop();
        poll->deleteLater();
        // Posted with zero delay on the dialog rather than run here, so the action runs after this
        // timeout handler has returned; with the dialog as context, the call is dropped if the
        // dialog is destroyed first.
        QTimer::singleShot(0, dialog, [dialog, action] { action(*dialog); });
    });
    poll->start();
}

class EnglishWindow : public EditionWindow {
public:
    EnglishWindow(platform::Application& app, timesync::SystemClock& clock, timesync::ClockLog& clockLog,
                  const timesync::LocalTimeSource& localTime, const platform::PortDirectory& ports)
        : app_(app), environment_{.clock = clock, .clockLog = clockLog, .localTime = localTime, .ports = ports}
    {
    }
    // end() also clears the application's main-window pointer, which would otherwise still point
    // at the destroyed window.
    ~EnglishWindow() override { end(); }

    std::string settingsFileName() const override { return "GPSdata.ini"; }

    void start() override
    {
        window_ = std::make_unique<solvane::MainWindow>(app_, serialWatch_, environment_);
        app_.setMainWindow(window_.get());
        window_->show();
        window_->activateWindow();
        // Loaded means Label3's text starts with this phrase; if the wait runs out, runEventsUntil
        // returns false and start() throws.
        const bool loaded = testsupport::runEventsUntil([&] {
            return window_->findChild<QLabel*>("Label3")->text().startsWith("GPS time synchronisation on");
        });
        if (!loaded)
            throw std::runtime_error("the first activation did not load the settings");
    }

    bool openPort() override
    {
        // portOpen() is read right after the click with no events run in between, so the port must
        // open within the click itself.
        window_->findChild<QPushButton*>("Button_Open")->click();
        return portOpen();
    }

    bool portOpen() const override { return window_->form().ZylSerialPort1.Active(); }

    std::string gpsText() const override { return lineText(*window_, "Edit1"); }

    void storeSettings() override
    {
        // The handler is armed before the action is triggered, because triggering opens the modal
        // dialog and only its own event loop runs the poll that clicks Button1.
        whenDialogShows(*window_, [](QDialog& dialog) { dialog.findChild<QPushButton*>("Button1")->click(); });
        window_->findChild<QAction*>("SetupComport1")->trigger();
    }

    QWidget& widget() override { return *window_; }

    void end() override
    {
        // The window goes before the application's pointer to it is cleared; a second end() only
        // resets an empty pointer and clears it again.
        window_.reset();
        app_.setMainWindow(nullptr);
    }

    std::string framed(const std::string& sentence) const override
    {
        return testsupport::framedFor(Edition::English, sentence);
    }

    std::string lostLineMessage() const override { return "Connection to vcom1 lost . Input/output error."; }

    std::string storeFailureMessage(const std::string& path) const override
    {
        return "Unable to write to " + path + ".";
    }

private:
    platform::Application& app_;
    solvane::MainFormEnvironment environment_;
    platform::QtSerialWatch serialWatch_;  // the program's, as main() owns it
    // Declared after serialWatch_ and environment_, so the window is destroyed before the members
    // it was built from.
    std::unique_ptr<solvane::MainWindow> window_;
};

class DutchWindow : public EditionWindow {
public:
    DutchWindow(platform::Application& app, timesync::SystemClock& clock, timesync::ClockLog& clockLog,
                const timesync::LocalTimeSource& localTime, const platform::PortDirectory& ports)
        : app_(app), environment_{.clock = clock, .clockLog = clockLog, .localTime = localTime, .ports = ports}
    {
    }
    ~DutchWindow() override { end(); }

    std::string settingsFileName() const override { return "GPSclock.ini"; }

    void start() override
    {
        // Unlike the English edition, this window is neither set as the application's main window
        // nor activated, and readiness is judged by the form's SettingsDir becoming non-empty.
        window_ = std::make_unique<solvane_nl::MainWindow>(app_, serialWatch_, environment_);
        window_->show();
        if (!testsupport::runEventsUntil([&] { return !window_->form().SettingsDir().empty(); }))
            throw std::runtime_error("the first activation did not run");
    }

    bool openPort() override { return portOpen(); }

    bool portOpen() const override { return window_->form().ComPort.Connected(); }

    std::string gpsText() const override { return lineText(*window_, "Edit1"); }

    void storeSettings() override { window_->close(); }

    QWidget& widget() override { return *window_; }

    void end() override
    {
        window_.reset();
        // Events run for 10 ms after destruction, so whatever the teardown posted is handled
        // before the caller goes on.
        testsupport::runEventsFor(10ms);
    }

    std::string framed(const std::string& sentence) const override
    {
        return testsupport::framedFor(Edition::Dutch, sentence);
    }

    std::string lostLineMessage() const override { return "ReadFile function failed (win error code: 5)"; }

    // The path is ignored because this edition's message names no file.
    std::string storeFailureMessage(const std::string&) const override { return "Failed to store settings."; }

private:
    platform::Application& app_;
    solvane_nl::MainFormEnvironment environment_;
    platform::QtSerialWatch serialWatch_;  // the port's watch, as the program's main owns it
    std::unique_ptr<solvane_nl::MainWindow> window_;
};

}  // namespace

std::unique_ptr<EditionWindow> makeEditionWindow(Edition edition, platform::Application& app,
                                                 timesync::SystemClock& clock, timesync::ClockLog& clockLog,
                                                 const timesync::LocalTimeSource& localTime,
                                                 const platform::PortDirectory& ports)
{
    // Any edition other than English yields the Dutch window.
    if (edition == Edition::English)
        return std::make_unique<EnglishWindow>(app, clock, clockLog, localTime, ports);
    return std::make_unique<DutchWindow>(app, clock, clockLog, localTime, ports);
}

}  // namespace window_faults
