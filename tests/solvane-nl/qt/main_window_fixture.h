#pragma once

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/qt/application.h"
#include "platform/qt/qt_serial_watch.h"
#include "solvane-nl/qt/com_led.h"
#include "solvane-nl/qt/com_setup_frm.h"
#include "solvane-nl/qt/main_window.h"
#include "tests/support/message_box_recorder.h"
#include "tests/support/fixed_local_time.h"
#include "tests/support/pty.h"
#include "tests/support/pty_event_loop.h"
#include "tests/support/pty_port_map.h"
#include "tests/support/recording_clock.h"
#include "tests/support/temp_folder.h"

namespace solvane_nl_test {

// The Dutch main window as a real, headless Qt window in a temporary working directory, with
// the real port component on a pseudo-terminal mapped as COM1 (the system's own ports
// hidden), a recording system clock, the computer's clock stopped at 7 March 2016 09:05:03,
// and a recorder in place of the error boxes.
class MainWindowTest : public testing::Test {
protected:
    void SetUp() override { map.map("COM1", pty->slavePath()); }

    void TearDown() override
    {
        window.reset();
        testsupport::runEventsFor(std::chrono::milliseconds(10));
    }

    // Creates and shows the window and waits for its activation to have run.
    void start()
    {
        window = std::make_unique<solvane_nl::MainWindow>(app, serialWatch,
                                                          solvane_nl::MainFormEnvironment{.clock = clock,
                                                                                          .clockLog = clockLog,
                                                                                          .localTime = localTime,
                                                                                          .separators = separators,
                                                                                          .ports = map.directory()});
        auto& port = window->form().ComPort;
        // Count the port's events on their way to the window.
        port.OnAfterOpen = [this, forward = port.OnAfterOpen] { portEvents.push_back("open"); forward(); };
        port.OnAfterClose = [this, forward = port.OnAfterClose] { portEvents.push_back("close"); forward(); };
        window->show();
        ASSERT_TRUE(testsupport::runEventsUntil([this] { return !form().SettingsDir().empty(); }));
    }

    solvane_nl::TForm1& form() { return window->form(); }

    template <class T = QWidget>
    T* control(const char* name) const
    {
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    std::string text(const char* name) const { return control<QLineEdit>(name)->text().toStdString(); }
    std::string buttonOpenCaption() const { return control<QPushButton>("Button_Open")->text().toStdString(); }

    // Sends bytes to the window's port from another thread while the event loop runs, so that
    // a long text never waits for a reader that waits for the writer.
    bool send(const std::string& bytes)
    {
        std::atomic<bool> done = false;
        bool sent = false;
        std::thread writer([&] {
            sent = pty->write(bytes);
            done = true;
        });
        testsupport::runEventsUntil([&] { return done.load(); }, std::chrono::seconds(30));
        writer.join();
        return sent;
    }

    // Waits until Edit1 shows `expected`.
    bool waitForEdit1(const std::string& expected)
    {
        return testsupport::runEventsUntil([&] { return text("Edit1") == expected; });
    }

    // Clicks "Config" and lets `act` work the dialog from inside its modal loop. False when
    // no dialog was shown.
    bool config(const std::function<void(solvane_nl::TComSetupFrm&)>& act)
    {
        bool acted = false;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<solvane_nl::TComSetupFrm*>(QApplication::activeModalWidget());
            if (dialog == nullptr || acted)
                return;
            acted = true;
            poll.stop();
            act(*dialog);
        });
        poll.start();
        control<QPushButton>("Button_Settings")->click();
        EXPECT_FALSE(QApplication::activeModalWidget()) << "the dialog is still open";
        return acted;
    }

    static void pick(QComboBox* list, const char* entry)
    {
        const int index = list->findText(entry);
        ASSERT_GE(index, 0) << entry;
        list->setCurrentIndex(index);
    }

    std::string settingsFile() const { return folder.file("GPSclock.ini"); }

    platform::Application app;  // first: the Qt application the rest needs
    platform::QtSerialWatch serialWatch;  // the port's watch, as the program's main owns it
    platform_test::MessageBoxRecorder recorder{app};
    testsupport::TemporaryPortMap map;
    std::unique_ptr<testsupport::PseudoTerminal> pty = std::make_unique<testsupport::PseudoTerminal>();
    testsupport::TempFolder folder;
    testsupport::WorkingDirectoryScope cwd{folder.path()};
    testsupport::RecordingClock clock;
    testsupport::RecordingClockLog clockLog;
    testsupport::FixedLocalTime localTime{{2016, 3, 7, 9, 5, 3, 0}};
    timesync::DateTimeSeparators separators;  // the user's, as the program takes them from the locale
    std::vector<std::string> portEvents;
    std::unique_ptr<solvane_nl::MainWindow> window;
};

}  // namespace solvane_nl_test
