#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/application.h"
#include "platform/qt/message_box.h"
#include "platform/qt/qt_serial_watch.h"
#include "solvane/qt/main_window.h"
#include "tests/support/fixed_local_time.h"
#include "tests/support/pty.h"
#include "tests/support/pty_event_loop.h"
#include "tests/support/pty_port_map.h"
#include "tests/support/recording_clock.h"
#include "tests/support/temp_folder.h"

namespace solvane_test {

// The program's title, the caption of every error box.
inline constexpr char kTitle[] = "TComPort ver. 2.10 example";

// A "$GPRMC" sentence with the given time and date fields ("125959.00", "230394").
inline std::string rmc(const std::string& time, const std::string& date)
{
    return "$GPRMC," + time + ",A,5230.1234,N,00454.5678,E,0.0,0.0," + date + ",,,A*6C";
}

inline platform::MessageBoxRequest errorBox(const std::string& text)
{
    return {platform::MessageBoxRequest::Icon::Error, kTitle, text};
}

// The English main window, real widgets headless, in a fresh working folder, with a receiver
// on a pseudo-terminal mapped as "vcom1" (the device that the default port setting opens),
// the system's own ports hidden, a recording clock and a stopped local clock, and the serial
// watch on Qt's loop that the program's main() owns. Message boxes and help requests are
// recorded. create() makes the window, start() makes and shows it and returns once its first
// activation has loaded the settings.
class MainWindowTest : public testing::Test {
protected:
    MainWindowTest()
    {
        app.setMessageBoxSink([this](const platform::MessageBoxRequest& box) { boxes.push_back(box); });
        app.setHelpHandler([this](const platform::HelpRequest& request) { helpRequests.push_back(request); });
        portMap.map("vcom1", receiver->slavePath());
    }

    ~MainWindowTest() override
    {
        window.reset();
        app.setMainWindow(nullptr);
    }

    solvane::MainFormEnvironment environment()
    {
        return {.clock = clock,
                .clockLog = clockLog,
                .localTime = localTime,
                .separators = separators,
                .ports = portMap.directory()};
    }

    void create() { window = std::make_unique<solvane::MainWindow>(app, serialWatch, environment()); }

    void start()
    {
        create();
        app.setMainWindow(window.get());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(testsupport::runEventsUntil([&] { return label("Label3").starts_with("GPS time synchronisation on"); }))
            << "the first activation did not load the settings";
    }

    void writeSettings(const std::string& ini) const { testsupport::writeBytes(folder.file("GPSdata.ini"), ini); }

    template <class Widget>
    Widget* child(const char* name) const
    {
        auto* widget = window->findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    std::string edit(const char* name) const { return child<QLineEdit>(name)->text().toStdString(); }
    std::string label(const char* name) const { return child<QLabel>(name)->text().toStdString(); }
    bool enabled(const char* name) const { return child<QWidget>(name)->isEnabled(); }
    void type(const char* name, const std::string& text) const
    {
        child<QLineEdit>(name)->setText(QString::fromStdString(text));
    }
    void click(const char* name) const { child<QPushButton>(name)->click(); }
    void trigger(const char* action) const { child<QAction>(action)->trigger(); }
    void chooseClockMode(int index) const
    {
        child<QRadioButton>(index == 0 ? "RadioGroup1_0" : "RadioGroup1_1")->click();
    }

    // Presses "Open" and expects the port to open.
    void open()
    {
        click("Button_Open");
        ASSERT_TRUE(window->form().ZylSerialPort1.Active()) << (boxes.empty() ? "" : boxes.back().text);
    }

    // Sends one line with its CR LF and waits until the window has shown it in Edit3.
    void receive(const std::string& line)
    {
        ASSERT_TRUE(receiver->write(line + "\r\n"));
        ASSERT_TRUE(testsupport::runEventsUntil([&] { return edit("Edit3") == line; })) << line;
    }

    // Runs `action` on the Comport dialog once it is shown and its activation has filled it;
    // the action must close it. A dialog still open after a long wait is closed, so a test
    // that fails does not hang.
    void whenDialogShows(std::function<void(QDialog&)> action)
    {
        auto* poll = new QTimer(window.get());
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, action = std::move(action)] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isActiveWindow())
                return;
            poll->deleteLater();
            poll->stop();
            // Queued behind the dialog's activation handler, which the activation has queued.
            QTimer::singleShot(0, dialog, [dialog, action] { action(*dialog); });
            QTimer::singleShot(20'000, dialog, [dialog] {
                ADD_FAILURE() << "the dialog was left open";
                dialog->reject();
            });
        });
        poll->start();
    }

    platform::Application app;
    platform::QtSerialWatch serialWatch;
    std::vector<platform::MessageBoxRequest> boxes;
    std::vector<platform::HelpRequest> helpRequests;
    testsupport::TemporaryPortMap portMap;
    std::unique_ptr<testsupport::PseudoTerminal> receiver = std::make_unique<testsupport::PseudoTerminal>();
    testsupport::TempFolder folder;
    testsupport::WorkingDirectoryScope workingDirectory{folder.path()};
    testsupport::RecordingClock clock;
    testsupport::RecordingClockLog clockLog;
    testsupport::FixedLocalTime localTime{{2016, 3, 7, 9, 5, 3, 0}};
    timesync::DateTimeSeparators separators;
    std::unique_ptr<solvane::MainWindow> window;
};

}  // namespace solvane_test
