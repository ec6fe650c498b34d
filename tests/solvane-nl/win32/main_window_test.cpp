// The Dutch edition's Win32 windows, real controls on a virtual display under Wine, with a
// recording clock; message boxes are recorded. Packets and the lamp's signal are handed to
// the window as the port component hands them; keys are posted into the event loop as a
// keyboard would send them, so they pass the windows' keyboard handling.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/os/port_names.h"
#include "platform/os/port_names_windows.h"
#include "platform/os/wide_text_windows.h"
#include "platform/win32/event_loop.h"
#include "platform/win32/shell/application.h"
#include "solvane-nl/win32/com_led.h"
#include "solvane-nl/win32/com_setup_frm.h"
#include "solvane-nl/main_form_design.h"
#include "solvane-nl/win32/main_window.h"
#include "tests/support/edition_sentences.h"
#include "tests/support/fixed_local_time.h"
#include "tests/support/recording_clock.h"
#include "tests/support/temp_folder.h"
#include "tests/support/win32_form_layout.h"
#include "tests/support/win32_modal_loops.h"
#include "tests/support/win32_window_driver.h"
#include "tests/support/wine_port.h"

namespace {

using platform::win32::MessageBoxRequest;
using testsupport::NoPorts;
using testsupport::textOf;
using solvane_nl::TComSetupFrm;
using solvane_nl::MainWindow;

constexpr char kTitle[] = "TComPort ver. 2.10 example";

// A "$GPRMC" packet as the packet component hands it over: the sentence, its line end and
// the "$G" of the next sentence.
std::string packet(std::string_view time, std::string_view date)
{
    return "$GPRMC," + std::string(time) + ",A,5213.025,N,00527.104,E,000.0,000.0," + std::string(date)
        + ",001.1,W*6A\r\n$G";
}

class Win32NlWindowTest : public testing::Test {
protected:
    Win32NlWindowTest()
    {
        app.setMessageBoxSink(recordBoxes());
        localTime.moment = {2024, 6, 30, 14, 59, 58, 0};
    }
    ~Win32NlWindowTest() override
    {
        TComSetupFrm::setShownHook({});
        window.reset();
        quitPosted();  // the next test's loop must not meet it
    }

    // Whether closing the main window asked the program to end; takes the request.
    static bool quitPosted()
    {
        MSG quit;
        bool posted = false;
        while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
            posted = true;
        return posted;
    }

    platform::win32::MessageBoxSink recordBoxes()
    {
        return [this](const MessageBoxRequest& box) { boxes.push_back(box); };
    }

    // Creates and shows the window and returns once its first activation has run (the
    // port's open fails unless ports are given: there is no device).
    void start() { start(ports); }
    void start(const platform::PortDirectory& portDirectory)
    {
        window = std::make_unique<MainWindow>(app, loop,
                                              solvane_nl::MainFormEnvironment{.clock = clock,
                                                                              .clockLog = clockLog,
                                                                              .localTime = localTime,
                                                                              .separators = {},
                                                                              .ports = portDirectory});
        app.showMainWindow(window->handle());
        ASSERT_TRUE(runUntil([&] { return !window->form().SettingsDir().empty(); }))
            << "the first activation did not run";
    }

    // Serves the loop until `done`, at most `milliseconds`.
    bool runUntil(const std::function<bool()>& done, ULONGLONG milliseconds = 5000)
    {
        return testsupport::serveUntil(loop, done, milliseconds, 10);  // the loop wakes to check `done`
    }

    // Serves the loop a moment: the keys posted go through.
    void settle() { runUntil([] { return false; }, 200); }

    std::string text(int id) const { return textOf(window->control(id)); }

    void click(int id) { SendMessageW(window->control(id), BM_CLICK, 0, 0); }

    // A packet handed over as the port component does, its texts made at once.
    void receive(const std::string& text)
    {
        window->form().ComDataPacket1.OnPacket(text);
        window->flushTexts();
    }

    // A key pressed and released on `focus`, the control that has the focus, through the
    // event loop.
    static void press(HWND focus, WPARAM key) { testsupport::postKey(focus, key); }

    // Whether, once `window` is the active window again, `control` has the focus. Other
    // programs on the display may take the activation meanwhile: it is asked for again until
    // the window has it.
    bool focusWhenActive(HWND window, HWND control)
    {
        return runUntil([&] {
            if (GetForegroundWindow() != window)
                SetForegroundWindow(window);
            return GetForegroundWindow() == window && GetFocus() == control;
        });
    }

    // Clicks "Config" and runs `action` once the dialog is up; the action must close it.
    // True when the dialog showed.
    bool withDialog(const std::function<void(TComSetupFrm&)>& action)
    {
        bool ran = false;
        TComSetupFrm::setShownHook([&](TComSetupFrm& dialog) {
            ran = true;
            action(dialog);
        });
        click(MainWindow::IdButton_Settings);
        return ran;
    }

    // The place of a control within its parent's client area.
    static RECT placeOf(HWND control)
    {
        RECT rect;
        GetWindowRect(control, &rect);
        MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }

    testsupport::TempFolder folder;
    testsupport::WorkingDirectoryScope inFolder{folder.path()};
    platform::win32::Application app;
    platform::win32::EventLoop loop;
    testsupport::RecordingClock clock;
    testsupport::RecordingClockLog clockLog;
    testsupport::FixedLocalTime localTime;
    NoPorts ports;
    std::unique_ptr<MainWindow> window;
    std::vector<MessageBoxRequest> boxes;
};

// The native parent of a control of the main window's design: the panel it sits in, or the
// window (a group box's radio buttons sit beside its frame, on the window).
HWND nativeParentOf(const MainWindow& window, const platform::ControlDesign& control)
{
    const platform::ControlDesign* in = solvane_nl::kMainFormDesign.control(control.parent);
    return in != nullptr && in->kind == platform::ControlKind::Panel ? window.control(in->id) : window.handle();
}

TEST_F(Win32NlWindowTest, StartsAtItsDesignedPlaceWithTheDesignedControlsAndTabOrder)
{
    start();
    EXPECT_EQ(textOf(window->handle()), "Solvane");
    EXPECT_EQ(textOf(GetWindow(window->handle(), GW_OWNER)), kTitle) << "the task bar button's text";
    RECT frame;
    GetWindowRect(window->handle(), &frame);
    EXPECT_EQ(frame.left, 333);
    EXPECT_EQ(frame.top, 189);
    EXPECT_EQ(frame.right - frame.left, 544);
    EXPECT_EQ(frame.bottom - frame.top, 269);
    EXPECT_TRUE(GetWindowLongPtrW(window->handle(), GWL_STYLE) & WS_THICKFRAME) << "the frame is sizeable";
    HDC dc = GetDC(window->handle());
    EXPECT_EQ(GetPixel(dc, 2, 2), RGB(166, 202, 240)) << "sky blue";
    ReleaseDC(window->handle(), dc);

    // Every control of the design at its place, with its caption or text, shown as designed,
    // in the panel it sits in.
    testsupport::expectBuiltAsDesigned(solvane_nl::kMainFormDesign, testsupport::builtWindow(*window));
    for (const platform::ControlDesign& c : solvane_nl::kMainFormDesign.controls) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(GetParent(window->control(c.id)), nativeParentOf(*window, c));
        EXPECT_EQ(IsWindowVisible(window->control(c.id)) != FALSE, c.visible);
    }
    // The heading ends short of the Config button, in whatever face stands in for the
    // designed one; the boxes' longest texts show whole.
    auto widthOf = [](HWND control, const wchar_t* text) {
        HDC dc = GetDC(control);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
        SIZE extent{};
        GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &extent);
        SelectObject(dc, old);
        ReleaseDC(control, dc);
        return static_cast<int>(extent.cx);
    };
    EXPECT_LE(110 + widthOf(window->control(MainWindow::IdLabel3), L"GPS / Computer tijd synchronisatie"), 424);
    for (int box : {MainWindow::IdEdit1, MainWindow::IdEdit_Data, MainWindow::IdEdit2}) {
        RECT inside;
        SendMessageW(window->control(box), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&inside));
        EXPECT_LE(widthOf(window->control(box), L"07/03/2016  09:05:03 Local"), inside.right - inside.left) << box;
    }
    EXPECT_EQ(IsDlgButtonChecked(window->handle(), MainWindow::IdRadioGroup1Item1), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(window->handle(), MainWindow::IdRadioGroup1Item0), BST_UNCHECKED);

    // Tab skips the hidden buttons and stops once in the radio group, at its chosen item.
    EXPECT_TRUE(focusWhenActive(window->handle(), window->control(MainWindow::IdButton_Settings)));
    std::vector<int> order;
    HWND at = window->control(MainWindow::IdButton_Settings);
    for (int step = 0; step < 7; ++step, at = GetNextDlgTabItem(window->handle(), at, FALSE))
        order.push_back(GetDlgCtrlID(at));
    EXPECT_EQ(order, (std::vector<int>{MainWindow::IdButton_Settings, MainWindow::IdEdit_Data, MainWindow::IdEdit2,
                                       MainWindow::IdEdit1, MainWindow::IdButton1, MainWindow::IdRadioGroup1Item1,
                                       MainWindow::IdButton_Settings}));
}

// Moved to a screen at 150 % (144 dots per inch), the window places and sizes every control,
// the lamp too, in the new scale; in the frame the system suggests, nothing is cut off.
TEST_F(Win32NlWindowTest, ScreenAt150PercentScalesEveryControlAndCutsNothingOff)
{
    start();
    RECT frame;
    GetWindowRect(window->handle(), &frame);
    RECT client;
    GetClientRect(window->handle(), &client);
    // The frame the system suggests: the inside scaled, the frame around it as it is.
    RECT suggested{frame.left, frame.top,
                   frame.left + (frame.right - frame.left) + client.right / 2,
                   frame.top + (frame.bottom - frame.top) + client.bottom / 2};
    SendMessageW(window->handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));

    GetClientRect(window->handle(), &client);
    testsupport::expectBuiltAsDesigned(solvane_nl::kMainFormDesign, testsupport::builtWindow(*window), 144);
    for (const platform::ControlDesign& c : solvane_nl::kMainFormDesign.controls) {
        SCOPED_TRACE(std::string(c.name));
        HWND control = window->control(c.id);
        if (c.visible) {
            RECT inWindow = placeOf(control);
            MapWindowPoints(GetParent(control), window->handle(), reinterpret_cast<POINT*>(&inWindow), 2);
            EXPECT_LE(inWindow.right, client.right) << "cut off at the right";
            EXPECT_LE(inWindow.bottom, client.bottom) << "cut off at the bottom";
        }
    }
}

// No GPSclock.ini and no device COM1: the open at activation fails once, the port stays
// closed, and the focus coming back to the window runs no second activation. Closing the
// window then writes the settings the port was created with.
TEST_F(Win32NlWindowTest, FirstStartShowsTheOpenErrorOnceAndCloseWritesTheDefaults)
{
    start();
    ASSERT_TRUE(runUntil([&] { return !boxes.empty(); }));
    EXPECT_EQ(boxes[0].caption, kTitle);
    EXPECT_EQ(boxes[0].icon, MessageBoxRequest::Icon::Error);
    EXPECT_TRUE(boxes[0].text.starts_with("Unable to open com port (win error code: ")) << boxes[0].text;
    EXPECT_TRUE(boxes[0].text.ends_with(")")) << "no full stop after the code: " << boxes[0].text;
    EXPECT_EQ(text(MainWindow::IdButton_Open), "Open");
    EXPECT_FALSE(window->form().ComPort.Connected());

    SetActiveWindow(GetWindow(window->handle(), GW_OWNER));
    SetActiveWindow(window->handle());
    settle();
    EXPECT_EQ(boxes.size(), 1u) << "the activation ran again";

    HWND handle = window->handle();
    SendMessageW(handle, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_TRUE(quitPosted()) << "closing the main window ends the program";
    EXPECT_EQ(testsupport::readBytes(folder.file("GPSclock.ini")),
              "[ComPort]\r\nPort=COM1\r\nBaudRate=4800\r\nStopBits=1\r\nDataBits=8\r\nParity=None\r\n"
              "FlowControl=None\r\n");
    EXPECT_EQ(boxes.size(), 1u);
}

// A settings file that became a folder: the activation says it cannot load and opens no
// port; every close says it cannot store and leaves the window open, until the file can be
// written.
TEST_F(Win32NlWindowTest, SettingsThatCannotBeStoredKeepTheWindowOpen)
{
    std::filesystem::create_directory(folder.file("GPSclock.ini"));
    start();
    ASSERT_TRUE(runUntil([&] { return !boxes.empty(); }));
    EXPECT_EQ(boxes[0].text, "Failed to load settings.");

    HWND handle = window->handle();
    for (int attempt = 0; attempt < 2; ++attempt)
        SendMessageW(handle, WM_CLOSE, 0, 0);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_FALSE(quitPosted());
    EXPECT_EQ(boxes[1].text, "Failed to store settings.");
    EXPECT_EQ(boxes[2].text, "Failed to store settings.");
    EXPECT_EQ(boxes[2].caption, kTitle);
    EXPECT_TRUE(IsWindow(handle));
    EXPECT_TRUE(IsWindowVisible(handle));

    std::filesystem::remove(folder.file("GPSclock.ini"));
    SendMessageW(handle, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.file("GPSclock.ini")));
}

// A packet fills the GPS and computer boxes in the chosen mode; Synchroniseer then sets the
// clock and copies the computer text into Edit2, or, when the clock refuses, says so in
// Edit_Data and leaves Edit2 alone.
TEST_F(Win32NlWindowTest, PacketsFillTheBoxesAndSynchroniseerSetsTheClock)
{
    start();
    receive(packet("123519.00", "230394"));
    EXPECT_EQ(text(MainWindow::IdEdit1), "23/03/2094  12:35:19 UTC");
    EXPECT_EQ(text(MainWindow::IdEdit_Data), "30/06/2024  14:59:58 Local");

    SendMessageW(window->control(MainWindow::IdRadioGroup1Item0), BM_CLICK, 0, 0);  // "UTC"
    receive(packet("123520.00", "230394"));
    EXPECT_EQ(text(MainWindow::IdEdit_Data), "30/06/2024  14:59:58 UTC");

    click(MainWindow::IdButton1);
    window->flushTexts();
    ASSERT_EQ(clock.records.size(), 1u);
    EXPECT_EQ(clock.records[0].wHour, 12);
    EXPECT_EQ(clock.records[0].wMinute, 35);
    EXPECT_EQ(text(MainWindow::IdEdit2), "30/06/2024  14:59:58 UTC");

    clock.refuse = true;
    click(MainWindow::IdButton1);
    window->flushTexts();
    EXPECT_EQ(clock.records.size(), 2u);
    EXPECT_EQ(text(MainWindow::IdEdit_Data), "Update failed");
    EXPECT_EQ(text(MainWindow::IdEdit2), "30/06/2024  14:59:58 UTC");

    receive("$GPRMC,1a3519.00,A,,,,,,,230394,,*00\r\n$G");
    EXPECT_EQ(text(MainWindow::IdEdit1), "Bad data");
}

// The lamp lights with the received-data signal and holds the lit picture 50 ms after the
// signal last lit it, so a signal that goes dark at once still shows; then it goes dark and
// no timer keeps running.
TEST_F(Win32NlWindowTest, LampHoldsTheLitPictureAfterTheSignalGoesDark)
{
    start();
    const solvane_nl::TComLed& lamp = window->comLed6();
    EXPECT_FALSE(lamp.isLit());
    window->form().ComPort.OnRxSignal(true);
    window->form().ComPort.OnRxSignal(false);
    EXPECT_TRUE(lamp.isLit());
    EXPECT_TRUE(lamp.isHolding());
    const ULONGLONG lit = GetTickCount64();
    ASSERT_TRUE(runUntil([&] { return !lamp.isLit(); }, 2000));
    EXPECT_GE(GetTickCount64() - lit, 40u) << "went dark before the hold ended";
    EXPECT_FALSE(lamp.isHolding());

    // A signal still lit when the hold ends keeps the lamp lit.
    window->form().ComPort.OnRxSignal(true);
    settle();
    EXPECT_TRUE(lamp.isLit());
    EXPECT_FALSE(lamp.isHolding());
    window->form().ComPort.OnRxSignal(false);
    EXPECT_FALSE(lamp.isLit());
}

// Enter and Esc press nothing in the main window, also on a focused button: it has no
// default or cancel button.
TEST_F(Win32NlWindowTest, EnterAndEscInTheMainWindowPressNothing)
{
    start();
    bool shown = false;
    TComSetupFrm::setShownHook([&](TComSetupFrm& dialog) {
        shown = true;
        PostMessageW(dialog.handle(), WM_CLOSE, 0, 0);
    });
    HWND config = window->control(MainWindow::IdButton_Settings);
    ASSERT_TRUE(focusWhenActive(window->handle(), config));
    press(config, VK_RETURN);
    press(config, VK_ESCAPE);
    settle();
    EXPECT_FALSE(shown) << "Config was pressed";
    EXPECT_TRUE(IsWindow(window->handle()));
}

TEST_F(Win32NlWindowTest, ConfigShowsTheSixListsWithThePortsSettingsChosen)
{
    start();
    const size_t boxesBefore = boxes.size();
    const bool shown = withDialog([&](TComSetupFrm& dialog) {
        EXPECT_EQ(textOf(dialog.handle()), "Config");
        EXPECT_EQ(textOf(dialog.control(TComSetupFrm::IdGroup)), " Settings ");
        EXPECT_FALSE(IsWindowEnabled(window->handle())) << "the dialog is modal";
        RECT client;
        GetClientRect(dialog.handle(), &client);
        EXPECT_EQ(client.right, 225);
        EXPECT_EQ(client.bottom, 246);
        const char* labels[] = {"Port", "Baud rate", "Data bits", "Stop bits", "Parity", "Flow control"};
        const int counts[] = {0, 16, 4, 3, 5, 4};
        const char* chosen[] = {"", "4800", "8", "1", "None", "None"};
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(labels[i]);
            EXPECT_EQ(textOf(dialog.control(TComSetupFrm::IdFirstLabel + i)), labels[i]);
            EXPECT_EQ(SendMessageW(dialog.list(i), CB_GETCOUNT, 0, 0), counts[i]);
            EXPECT_EQ(textOf(dialog.list(i)), chosen[i]) << "COM1 is not registered: no port is chosen";
            EXPECT_EQ(GetWindowLongPtrW(dialog.list(i), GWL_STYLE) & 3, CBS_DROPDOWNLIST) << "pick-only";
        }
        EXPECT_EQ(textOf(dialog.control(IDOK)), "OK");
        EXPECT_EQ(textOf(dialog.control(IDCANCEL)), "Cancel");
        EXPECT_TRUE(focusWhenActive(dialog.handle(), dialog.list(0)));
        PostMessageW(dialog.handle(), WM_CLOSE, 0, 0);
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(IsWindowEnabled(window->handle()));
    EXPECT_EQ(boxes.size(), boxesBefore) << "closing the dialog ran the activation again";
}

// OK applies the picks; Cancel, Esc and the frame's close change nothing. Enter presses OK
// wherever the focus is but on Cancel, where it presses Cancel.
TEST_F(Win32NlWindowTest, OnlyOkAppliesThePicks)
{
    struct Case {
        const char* legend;
        std::function<void(TComSetupFrm&)> close;
        bool applied;
    };
    const Case cases[] = {
        {"Enter on a list", [](TComSetupFrm& d) { press(d.list(3), VK_RETURN); }, true},
        {"OK clicked", [](TComSetupFrm& d) { SendMessageW(d.control(IDOK), BM_CLICK, 0, 0); }, true},
        {"Enter on Cancel", [](TComSetupFrm& d) { press(d.control(IDCANCEL), VK_RETURN); }, false},
        {"Esc", [](TComSetupFrm& d) { press(d.list(0), VK_ESCAPE); }, false},
        {"Cancel clicked", [](TComSetupFrm& d) { SendMessageW(d.control(IDCANCEL), BM_CLICK, 0, 0); }, false},
        {"frame's close", [](TComSetupFrm& d) { PostMessageW(d.handle(), WM_CLOSE, 0, 0); }, false},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        solvane_nl::ComPortSettings settings;
        window->form().ComPort.SetSettings(settings);
        ASSERT_TRUE(withDialog([&](TComSetupFrm& dialog) {
            SendMessageW(dialog.list(1), CB_SETCURSEL, 7, 0);  // "9600"
            SendMessageW(dialog.list(4), CB_SETCURSEL, 1, 0);  // "Odd"
            SendMessageW(dialog.list(5), CB_SETCURSEL, 0, 0);  // "Hardware"
            c.close(dialog);
        }));
        const solvane_nl::ComPortSettings& now = window->form().ComPort.Settings();
        EXPECT_EQ(now.baudRate == solvane_nl::BaudRate::br9600, c.applied);
        EXPECT_EQ(now.Parity.Bits == solvane_nl::ParityBits::Odd, c.applied);
        EXPECT_EQ(now.FlowControl.OutCTSFlow, c.applied);
        EXPECT_EQ(now.Port, "COM1") << "no port chosen: the name stays";
    }
}

// The default button's border follows the focus, as in a dialog of the system: Tab by Tab
// round the dialog, a focused button is the default one, and with the focus on a list OK is.
TEST_F(Win32NlWindowTest, TheDefaultButtonFollowsTheFocus)
{
    start();
    std::vector<std::string> wrong;
    const bool shown = withDialog([&](TComSetupFrm& dialog) {
        const HWND ok = dialog.control(IDOK);
        const HWND cancel = dialog.control(IDCANCEL);
        const auto isDefault = [](HWND button) {
            return (GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
        };
        const struct {
            HWND focus;
            HWND byDefault;
        } steps[] = {{dialog.list(1), ok}, {dialog.list(2), ok}, {dialog.list(3), ok}, {dialog.list(4), ok},
                     {dialog.list(5), ok}, {ok, ok},             {cancel, cancel},     {dialog.list(0), ok}};
        if (focusWhenActive(dialog.handle(), dialog.list(0))) {
            for (const auto& step : steps) {
                press(GetFocus(), VK_TAB);
                runUntil([&] { return GetFocus() == step.focus; }, 2000);
                const HWND other = step.byDefault == ok ? cancel : ok;
                if (GetFocus() != step.focus || !isDefault(step.byDefault) || isDefault(other))
                    wrong.push_back("focus on " + std::to_string(GetDlgCtrlID(step.focus)) + ": OK "
                                    + (isDefault(ok) ? "default" : "plain") + ", Cancel "
                                    + (isDefault(cancel) ? "default" : "plain"));
            }
        } else {
            wrong.push_back("the dialog did not get the focus");
        }
        PostMessageW(dialog.handle(), WM_CLOSE, 0, 0);
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(wrong.empty()) << testing::PrintToString(wrong);
}

// The program's error box, an open menu and a window move each run a loop of the system,
// which waits for window messages only. A full hour that arrives meanwhile is shown and asks
// for the clock at once, while that loop runs, not once it has ended.
TEST_F(Win32NlWindowTest, AFullHourInsideTheSystemsModalLoopsSetsTheClockAtOnce)
{
    testsupport::WinePort& port = testsupport::WinePort::of(14);
    if (!port.mapped())
        GTEST_SKIP() << "no fed COM ports: run under scripts/wine-tests.sh";
    testsupport::writeBytes(folder.file("GPSclock.ini"),
                            "[ComPort]\r\nPort=COM14\r\nBaudRate=4800\r\nStopBits=1\r\nDataBits=8\r\n"
                            "Parity=None\r\nFlowControl=None\r\n");
    localTime.moment = {2024, 6, 30, 12, 59, 58, 0};
    const platform::WindowsPortDirectory fedPorts;
    start(fedPorts);
    ASSERT_TRUE(window->form().ComPort.Connected()) << (boxes.empty() ? "" : boxes.back().text);

    testsupport::SystemModalLoop errorBox = testsupport::messageBoxLoop();
    errorBox.legend = "the program's error box";
    errorBox.enter = [&](HWND) {
        app.setMessageBoxSink({});  // the real box
        app.showError(std::make_exception_ptr(std::runtime_error("An error of the test")));
        app.setMessageBoxSink(recordBoxes());
    };
    using testsupport::Edition, testsupport::framedFor, testsupport::rmcOf30June2024;
    const std::string fullHour = framedFor(Edition::Dutch, rmcOf30June2024("125959.00"))
                                 + framedFor(Edition::Dutch, rmcOf30June2024("130000.00"));
    for (const testsupport::SystemModalLoop& modal :
         {errorBox, testsupport::menuLoop(), testsupport::moveSizeLoop(false)}) {
        SCOPED_TRACE(modal.legend);
        const std::size_t before = clock.records.size();
        SetWindowTextW(window->control(MainWindow::IdEdit1), L"");  // what shows is this full hour's
        bool sent = false;
        const bool served = testsupport::serveInside(modal, window->handle(), [&] {
            if (!sent)
                sent = port.write(fullHour);
            return clock.records.size() > before && text(MainWindow::IdEdit1).find("13:00:0") != std::string::npos;
        });
        EXPECT_TRUE(served) << "inside the loop: " << clock.records.size() - before << " clock requests, GPS time \""
                            << text(MainWindow::IdEdit1) << "\"";
        ASSERT_EQ(clock.records.size(), before + 1);
        EXPECT_EQ(clock.records.back().wHour, 13);
        EXPECT_EQ(clock.records.back().wMinute, 0);
    }
    EXPECT_TRUE(boxes.empty()) << boxes.front().text;
}

}  // namespace
