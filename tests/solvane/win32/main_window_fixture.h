#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/port_names.h"
#include "platform/win32/event_loop.h"
#include "platform/win32/shell/application.h"
#include "solvane/win32/comport_dialog.h"
#include "solvane/win32/main_window.h"
#include "tests/support/fixed_local_time.h"
#include "tests/support/recording_clock.h"
#include "tests/support/temp_folder.h"
#include "tests/support/win32_window_driver.h"

namespace solvane_win32_test {

using platform::win32::MessageBoxRequest;
using solvane::ComportDialog;
using solvane::MainWindow;
using testsupport::textOf;

inline constexpr char kTitle[] = "TComPort ver. 2.10 example";

// The English edition's Win32 main window in a fresh working folder, served by the program's
// event loop, its serial watch; message boxes and help requests are recorded. start() makes
// and shows the window, and returns once its first activation has loaded the settings.
class Win32MainWindowTest : public testing::Test {
protected:
    Win32MainWindowTest()
    {
        app.setMessageBoxSink(recordBoxes());
        app.setHelpHandler([this](const platform::win32::HelpRequest& request) { help.push_back(request); });
    }
    ~Win32MainWindowTest() override
    {
        ComportDialog::setShownHook({});
        window.reset();
    }

    platform::win32::MessageBoxSink recordBoxes()
    {
        return [this](const MessageBoxRequest& box) { boxes.push_back(box); };
    }

    // Makes the window, not yet shown. The ports are none unless given.
    void create(const platform::PortDirectory& portDirectory)
    {
        window = std::make_unique<MainWindow>(app, loop,
                                              solvane::MainFormEnvironment{.clock = clock,
                                                                           .clockLog = clockLog,
                                                                           .localTime = localTime,
                                                                           .separators = {},
                                                                           .ports = portDirectory});
    }

    // Makes and shows the window and returns once its first activation has loaded the
    // settings of the working folder.
    void start() { start(ports); }
    void start(const platform::PortDirectory& portDirectory)
    {
        create(portDirectory);
        app.showMainWindow(window->handle());
        ASSERT_TRUE(runUntil([&] { return text(MainWindow::IdLabel3).starts_with("GPS time synchronisation on"); }))
            << "the first activation did not load the settings";
    }

    // Serves the loop until `done`, at most `milliseconds`.
    bool runUntil(const std::function<bool()>& done, ULONGLONG milliseconds = 5000)
    {
        return testsupport::serveUntil(loop, done, milliseconds, 20);  // the loop wakes to check `done`
    }

    // Serves the loop a moment: the keys posted go through.
    void settle() { runUntil([] { return false; }, 200); }

    std::string text(int id) const { return textOf(window->control(id)); }
    bool enabled(int id) const { return IsWindowEnabled(window->control(id)) != FALSE; }

    void click(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }

    // A key pressed and released on the focused control, through the event loop.
    static void press(WPARAM key) { testsupport::postKey(GetFocus(), key); }

    // Opens the Comport dialog from the menu and runs `action` once the dialog is up and its
    // activation has filled it; the action must close it. Returns once the dialog is gone.
    void withDialog(const std::function<void(ComportDialog&)>& action)
    {
        bool ran = false;
        ComportDialog::setShownHook([&](ComportDialog& dialog) {
            ran = true;
            action(dialog);
        });
        SendMessageW(window->handle(), WM_COMMAND, MainWindow::IdSetupComport1, 0);
        EXPECT_TRUE(ran);
    }

    testsupport::TempFolder folder;
    testsupport::WorkingDirectoryScope inFolder{folder.path()};
    platform::win32::Application app;
    platform::win32::EventLoop loop;  // the program's, and the serial watch of the window
    testsupport::RecordingClock clock;
    testsupport::RecordingClockLog clockLog;
    testsupport::FixedLocalTime localTime;
    testsupport::NoPorts ports;
    std::unique_ptr<MainWindow> window;
    std::vector<MessageBoxRequest> boxes;
    std::vector<platform::win32::HelpRequest> help;
};

}  // namespace solvane_win32_test
