/*
 * Drives the main window's configuration dialog through the fixture. Each test maps port names to
 * devices, starts the window, then calls config, which runs a callback inside the dialog's modal
 * loop. The callback reads and sets the six lists and ends the dialog with OK, Cancel or the
 * frame's close. The tests then check the recorded port events, the port's settings, the line
 * settings of the opened terminal, the settings file and the recorded error boxes.
 */
#include <QGroupBox>
#include <QLabel>
#include <QTest>

#include <string>
#include <vector>

#include "tests/solvane-nl/qt/main_window_fixture.h"
#include "tests/solvane-nl/sentences.h"

namespace {

using namespace std::chrono_literals;
using platform::MessageBoxRequest;
using solvane_nl::BaudRate;
using solvane_nl::TComSetupFrm;
using solvane_nl_test::MainWindowTest;
using solvane_nl_test::gga;
using solvane_nl_test::rmc;
using Strings = std::vector<std::string>;

// Builds the expected error request with the title these boxes carry, so comparing with
// recorder.boxes checks icon, title and text together.
MessageBoxRequest errorBox(const std::string& text)
{
    return {MessageBoxRequest::Icon::Error, "TComPort ver. 2.10 example", text};
}

// Collects each item text of a combo box in list order; a list with no items gives an empty
// vector.
Strings entries(const QComboBox* list)
{
    Strings result;
    for (int i = 0; i < list->count(); ++i)
        result.push_back(list->itemText(i).toStdString());
    return result;
}

// Reads the current text of the dialog's lists 0 to 5: port, baud rate, data bits, stop bits,
// parity and flow control, matching the entries checked per index below. A list with no current
// item gives an empty string.
Strings shown(const TComSetupFrm& dialog)
{
    Strings result;
    for (int i = 0; i < 6; ++i)
        result.push_back(dialog.list(i)->currentText().toStdString());
    return result;
}

using ConfigDialogTest = MainWindowTest;

TEST_F(ConfigDialogTest, OkOnAnOpenPortChangesTheRateAtOnceWithoutClosingIt)
{
    // Both extra names point at /dev/null, so the dialog lists them next to the fixture's COM1.
    map.map("COM10", "/dev/null");
    map.map("com2", "/dev/null");
    start();

    const bool shownDialog = config([&](TComSetupFrm& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Config");
        EXPECT_EQ(dialog.findChild<QGroupBox*>()->title().toStdString(), " Settings ");
        Strings labels;
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            labels.push_back(label->text().toStdString());
        EXPECT_EQ(labels, (Strings{"Port", "Baud rate", "Data bits", "Stop bits", "Parity", "Flow control"}));
        EXPECT_EQ(entries(dialog.list(0)), (Strings{"COM1", "COM10", "com2"}));
        EXPECT_EQ(entries(dialog.list(1)).size(), 16u);
        EXPECT_EQ(entries(dialog.list(2)), (Strings{"5", "6", "7", "8"}));
        EXPECT_EQ(entries(dialog.list(3)), (Strings{"1", "1.5", "2"}));
        EXPECT_EQ(entries(dialog.list(4)), (Strings{"None", "Odd", "Even", "Mark", "Space"}));
        EXPECT_EQ(entries(dialog.list(5)), (Strings{"Hardware", "Software", "None", "Custom"}));
        // These are the values taken when no settings file exists: COM1, 4800 baud, 8 data bits, 1
        // stop bit, no parity and no flow control.
        EXPECT_EQ(shown(dialog), (Strings{"COM1", "4800", "8", "1", "None", "None"}));
        for (int i = 0; i < 6; ++i)
            EXPECT_FALSE(dialog.list(i)->isEditable());
        EXPECT_TRUE(dialog.okButton()->isDefault());

        pick(dialog.list(1), "9600");
        QTest::keyClick(&dialog, Qt::Key_Return);  // OK is the default button
    });

    ASSERT_TRUE(shownDialog);
    // The single "open" comes from start. Changing only the rate of an open port records no close
    // and reopen, and the slave's line speed shows that 9600 was applied.
    EXPECT_EQ(portEvents, Strings{"open"});
    EXPECT_TRUE(form().ComPort.Connected());
    EXPECT_EQ(form().ComPort.Settings().baudRate, BaudRate::br9600);
    EXPECT_EQ(testsupport::openLineSettings(pty->slavePath())->c_ospeed, 9600u);
    EXPECT_TRUE(recorder.boxes.empty());
}

TEST_F(ConfigDialogTest, NewPortNameClosesThePortAndOpensTheNewOne)
{
    testsupport::PseudoTerminal second;
    map.map("COM2", second.slavePath());
    start();

    ASSERT_TRUE(config([&](TComSetupFrm& dialog) {
        pick(dialog.list(0), "COM2");
        pick(dialog.list(4), "Odd");
        dialog.okButton()->click();
    }));

    // A new port name adds a close of the first terminal and an open of the second after the
    // start's open. A descriptor of -1 shows that the first terminal is no longer held.
    EXPECT_EQ(portEvents, (Strings{"open", "close", "open"}));
    EXPECT_EQ(buttonOpenCaption(), "Close");
    EXPECT_EQ(testsupport::openDescriptorOf(pty->slavePath()), -1);
    const auto line = testsupport::openLineSettings(second.slavePath());
    ASSERT_TRUE(line.has_value());
    EXPECT_NE(line->c_cflag & PARODD, 0u) << "a pseudo-terminal keeps PARODD, though not PARENB";
    // A sentence written on the second terminal reaching Edit1 shows that the window now reads the
    // new port.
    ASSERT_TRUE(second.write(rmc("101500.00", "010624") + gga("101500.00")));
    EXPECT_TRUE(waitForEdit1("01/06/2024  10:15:00 UTC"));
}

// Neither Cancel nor the frame's close changes anything, and the focus coming back to the
// window does not run the activation again (the file now names another port).
TEST_F(ConfigDialogTest, CancelAndTheFramesCloseChangeNothing)
{
    testsupport::PseudoTerminal second;
    map.map("COM2", second.slavePath());
    start();
    const solvane_nl::ComPortSettings before = form().ComPort.Settings();
    testsupport::writeBytes(settingsFile(), "[ComPort]\r\nPort=COM2\r\nBaudRate=9600\r\n");

    // The same changes are made twice, ended first by Cancel and then by the frame. The wait after
    // each lets the returning focus and any pending activation run before the next round.
    for (const bool byFrame : {false, true}) {
        ASSERT_TRUE(config([&](TComSetupFrm& dialog) {
            pick(dialog.list(0), "COM2");
            pick(dialog.list(1), "115200");
            pick(dialog.list(2), "7");
            pick(dialog.list(3), "2");
            pick(dialog.list(4), "Odd");
            pick(dialog.list(5), "Hardware");
            if (byFrame)
                dialog.close();
            else
                dialog.cancelButton()->click();
        }));
        testsupport::runEventsFor(20ms);
    }

    EXPECT_EQ(form().ComPort.Settings(), before);
    EXPECT_EQ(portEvents, Strings{"open"});
    // The first terminal still runs at 4800, and the second was never opened.
    EXPECT_EQ(testsupport::openLineSettings(pty->slavePath())->c_ospeed, 4800u);
    EXPECT_EQ(testsupport::openDescriptorOf(second.slavePath()), -1);
}

// An unregistered port name shows no selection in the port list; OK then keeps the name, and
// the choices are only recorded while the port is closed, for the file and the next start.
TEST_F(ConfigDialogTest, UnregisteredPortShowsNoSelectionAndOkKeepsItsName)
{
    testsupport::writeBytes(settingsFile(), "[ComPort]\r\nPort=COM7\r\n");
    start();
    // COM7 is not in the map, so the open at start fails with code 2 and the port stays closed.
    ASSERT_EQ(recorder.boxes, std::vector{errorBox("Unable to open com port (win error code: 2)")});

    ASSERT_TRUE(config([&](TComSetupFrm& dialog) {
        EXPECT_EQ(dialog.list(0)->currentIndex(), -1);
        EXPECT_EQ(shown(dialog), (Strings{"", "4800", "8", "1", "None", "None"}));
        pick(dialog.list(1), "9600");
        dialog.okButton()->click();
    }));

    // OK keeps COM7 even though no list entry was chosen, and the port stays closed.
    EXPECT_EQ(form().ComPort.Settings().Port, "COM7");
    EXPECT_FALSE(form().ComPort.Connected());
    EXPECT_TRUE(window->close());
    // Closing the window writes the file: the kept port name, the chosen 9600 and the remaining
    // keys with their start values, in this key order.
    EXPECT_EQ(testsupport::readBytes(settingsFile()),
              "[ComPort]\r\nPort=COM7\r\nBaudRate=9600\r\nStopBits=1\r\nDataBits=8\r\nParity=None\r\n"
              "FlowControl=None\r\n");
}

// Only an entry equal to the current port name is chosen when the dialog opens, so a name
// that differs from the listed one in case alone leaves the port list without a choice; OK
// then keeps the name. Picking the listed entry takes its spelling, and the port reopens.
TEST_F(ConfigDialogTest, PortNameInOtherCaseIsNotChosenAndOkKeepsIt)
{
    testsupport::writeBytes(settingsFile(), "[ComPort]\r\nPort=com1\r\n");
    start();
    ASSERT_TRUE(form().ComPort.Connected()) << "com1 opens the port mapped as COM1";

    ASSERT_TRUE(config([&](TComSetupFrm& dialog) {
        EXPECT_EQ(entries(dialog.list(0)), Strings{"COM1"});
        EXPECT_EQ(dialog.list(0)->currentIndex(), -1);
        dialog.okButton()->click();
    }));
    EXPECT_EQ(form().ComPort.Settings().Port, "com1");
    EXPECT_EQ(portEvents, Strings{"open"});

    ASSERT_TRUE(config([&](TComSetupFrm& dialog) {
        pick(dialog.list(0), "COM1");
        dialog.okButton()->click();
    }));
    EXPECT_EQ(form().ComPort.Settings().Port, "COM1");
    // Picking the listed spelling counts as a new name, so the port is closed and reopened.
    EXPECT_EQ(portEvents, (Strings{"open", "close", "open"}));
    EXPECT_TRUE(form().ComPort.Connected());
}

TEST_F(ConfigDialogTest, FailedReopenShowsTheOpenErrorAndLeavesTheLineSettingsUnapplied)
{
    map.map("COM9", "/dev/null");  // listed, since it is a device, but no serial line
    start();

    ASSERT_TRUE(config([&](TComSetupFrm& dialog) {
        pick(dialog.list(0), "COM9");
        pick(dialog.list(1), "9600");
        dialog.okButton()->click();
    }));

    // Opening /dev/null as a serial line fails with code 25. The port name is kept, but the rate
    // stays 4800, because the choices are not applied after the failed open.
    EXPECT_EQ(recorder.boxes, std::vector{errorBox("Unable to open com port (win error code: 25)")});
    EXPECT_FALSE(form().ComPort.Connected());
    EXPECT_EQ(buttonOpenCaption(), "Open");
    EXPECT_EQ(form().ComPort.Settings().Port, "COM9");
    EXPECT_EQ(form().ComPort.Settings().baudRate, BaudRate::br4800);
}

TEST_F(ConfigDialogTest, UnreadablePortListShowsTheRegistryErrorAndNoDialog)
{
    start();
    // Making the map unreadable only after start leaves the already open port connected. The
    // callback never runs, so config returns false, and one registry error box is recorded.
    map.makeUnreadable();

    EXPECT_FALSE(config([](TComSetupFrm& dialog) { dialog.reject(); }));
    EXPECT_EQ(recorder.boxes, std::vector{errorBox("Registry error (win error code: 40)")});
    EXPECT_TRUE(form().ComPort.Connected());
}

}  // namespace
