/*
 * Drives the Comport settings dialog through the main window's SetupComport1 action the way a user
 * would, and checks what it shows, what it writes to GPSdata.ini, and how Label3 and the port
 * follow. The dialog is modal, so every test arms whenDialogShows before trigger, and the queued
 * action must close it. The checks after trigger then see the finished outcome. look copies the
 * dialog's state into a DialogView. fill types into a box through real key events, and select
 * presses Button1 with the mouse.
 */
#include "tests/solvane/qt/main_window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QTest>

#include <filesystem>
#include <string_view>

namespace {

using solvane_test::errorBox;
using solvane_test::MainWindowTest;
using solvane_test::rmc;

// What the dialog showed when it opened.
struct DialogView {
    std::string caption;
    std::vector<std::string> texts;  // ComboBox5, ComboBox1 to ComboBox4
    // State of CheckBox1 when look ran.
    bool noDateChange = false;
    std::vector<std::string> ports;  // the items of ComboBox5
    // Object name of the widget inside the dialog that had the focus when look ran; empty when
    // none had it.
    std::string focus;
};

// Looks a combo box up by object name; callers dereference the result at once, so every name they
// pass must exist in the dialog.
QComboBox* combo(QDialog& dialog, const char* name)
{
    return dialog.findChild<QComboBox*>(name);
}

// Reads the boxes in the fixed order ComboBox5, then ComboBox1 to ComboBox4, so texts[0] is the
// port and texts[1] to texts[4] are baud, data, stop and parity, the order of Label3 and of
// GPSdata.ini.
DialogView look(QDialog& dialog)
{
    DialogView view;
    view.caption = dialog.windowTitle().toStdString();
    for (const char* name : {"ComboBox5", "ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4"})
        view.texts.push_back(combo(dialog, name)->currentText().toStdString());
    view.noDateChange = dialog.findChild<QCheckBox*>("CheckBox1")->isChecked();
    QComboBox* ports = combo(dialog, "ComboBox5");
    for (int i = 0; i < ports->count(); ++i)
        view.ports.push_back(ports->itemText(i).toStdString());
    // focusWidget is null when nothing in the dialog holds the focus; focus then stays empty.
    if (QWidget* focus = dialog.focusWidget())
        view.focus = focus->objectName().toStdString();
    return view;
}

// Types over the text of a box from the keyboard, as a user does.
void fill(QDialog& dialog, const char* name, const std::string& text)
{
    // The ASSERT returns from fill only, so an action goes on with its next step after a dialog
    // that closed too early.
    ASSERT_TRUE(dialog.isVisible()) << "the dialog closed before " << name << " was filled";
    QComboBox* box = combo(dialog, name);
    // The focus goes to the box before selectAll, so the keys replace its whole text: typing
    // "4801" over "4800" leaves "4801", not "48004801".
    box->setFocus(Qt::TabFocusReason);
    box->lineEdit()->selectAll();
    // Keys go to whatever holds the focus, the path a real keystroke takes.
    QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(text));
}

// Presses Select with the mouse: the button takes the focus from the box first.
void select(QDialog& dialog)
{
    QTest::mouseClick(dialog.findChild<QPushButton*>("Button1"), Qt::LeftButton);
}

// With no GPSdata.ini in the fresh folder, the dialog shows the same defaults that Label3 shows
// after the first activation.
TEST_F(MainWindowTest, ComportDialogOfTheFirstRunShowsTheDefaultsAndClosingItSavesNothing)
{
    start();
    DialogView view;
    whenDialogShows([&](QDialog& dialog) {
        view = look(dialog);
        dialog.reject();  // the window's close button
    });

    trigger("SetupComport1");

    EXPECT_EQ(view.caption, "Comport");
    EXPECT_EQ(view.texts, (std::vector<std::string>{"spNONE", "4800", "8", "1", "None"}));
    EXPECT_FALSE(view.noDateChange);
    // Select holds the first focus, which is why Enter right after opening presses it.
    EXPECT_EQ(view.focus, "Button1");
    EXPECT_EQ(folder.names(), std::set<std::string>{}) << "nothing written";
    EXPECT_EQ(label("Label3"), "GPS time synchronisation on spNONE,4800,8,1,None");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MainWindowTest, ComportDialogListsTheComPortsInNumericOrderWithoutOtherNames)
{
    // COM10 is mapped before COM3 and CNCA0 is no COM name. The list must order by number, 3
    // before 10, not as text, and leave CNCA0 out; the fixture's vcom1 is left out too.
    for (const char* name : {"COM10", "COM3", "CNCA0"})
        portMap.map(name, receiver->slavePath());
    start();
    DialogView view;
    whenDialogShows([&](QDialog& dialog) {
        view = look(dialog);
        dialog.reject();
    });

    trigger("SetupComport1");

    EXPECT_EQ(view.ports, (std::vector<std::string>{"COM3", "COM10"}));
    EXPECT_EQ(view.texts[0], "spNONE") << "the setting shows also when it is not listed";
}

// Typed text is stored as typed, also where a listed item differs from it only in case, and
// Enter in a box leaves it so.
TEST_F(MainWindowTest, SelectStoresTheBoxesAsTypedAndOpenThenUsesThem)
{
    portMap.map("COM5", receiver->slavePath());
    start();
    whenDialogShows([&](QDialog& dialog) {
        fill(dialog, "ComboBox5", "com5");
        // Return in the port box must leave the dialog open, or fill's visibility check on the
        // next box fails.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        fill(dialog, "ComboBox1", "4801");
        fill(dialog, "ComboBox2", "7");
        fill(dialog, "ComboBox3", "2");
        fill(dialog, "ComboBox4", "even");
        dialog.findChild<QCheckBox*>("CheckBox1")->setChecked(true);
        select(dialog);
    });

    trigger("SetupComport1");

    EXPECT_EQ(label("Label3"), "GPS time synchronisation on com5,4801,7,2,even");
    EXPECT_EQ(testsupport::readBytes(folder.file("GPSdata.ini")),
              "[Port]\r\nPort=com5\r\n[Baud]\r\nBaud=4801\r\n[Data]\r\nData=7\r\n[Stop]\r\nStop=2\r\n"
              "[Parity]\r\nParity=even\r\n[SaveTime]\r\nSaveTime=Y\r\n");
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(window->form().ZylSerialPort1.Active()) << "new settings wait for Open";

    open();
    // Open turns the lowercase "com5" into port number 5.
    EXPECT_EQ(window->form().ZylSerialPort1.Port, solvane::TCommPort(5));
    receive(rmc("123519.00", "230394"));
    EXPECT_EQ(label("Label1"), "Computer date/GPS time");
    // With SaveTime=Y, Edit1 takes the date 07/03/2016 from the stopped local clock and the GPS
    // time 12:35:19 one second ahead, 12:35:20.
    EXPECT_EQ(edit("Edit1"), "07/03/2016  12:35:20 UTC");
}

TEST_F(MainWindowTest, SelectWithABaudThatIsNoIntegerShowsTheErrorStoresNothingAndCloses)
{
    start();
    bool closed = false;
    whenDialogShows([&](QDialog& dialog) {
        // finished carries the result code, so closed is true only when the dialog ended as
        // accepted after the error box.
        QObject::connect(&dialog, &QDialog::finished, [&](int result) { closed = result == QDialog::Accepted; });
        fill(dialog, "ComboBox5", "COM4");
        fill(dialog, "ComboBox1", "fast");
        select(dialog);
    });

    trigger("SetupComport1");

    // The box is recorded through the fixture's sink instead of being shown.
    EXPECT_EQ(boxes, std::vector{errorBox("'fast' is not a valid integer value.")});
    EXPECT_TRUE(closed);
    EXPECT_FALSE(std::filesystem::exists(folder.file("GPSdata.ini")));
    // The port COM4 typed before the bad baud is dropped as well: neither the file nor Label3
    // changes.
    EXPECT_EQ(label("Label3"), "GPS time synchronisation on spNONE,4800,8,1,None");
}

TEST_F(MainWindowTest, EnterRightAfterTheDialogOpensPressesSelect)
{
    start();
    // The initially focused Select takes the Return, so the defaults are written.
    whenDialogShows([&](QDialog&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); });

    trigger("SetupComport1");

    EXPECT_TRUE(std::filesystem::exists(folder.file("GPSdata.ini")));
}

// The dialog has no Cancel button, so Esc leaves it open wherever the focus is; Enter presses
// Select only when Select has the focus, and does nothing in a box or on the check box.
TEST_F(MainWindowTest, EscNeverClosesTheDialogAndEnterPressesOnlyAFocusedSelect)
{
    struct Press {
        const char* focus;
        Qt::Key key;
    };
    std::vector<Press> presses;
    // Button1 takes only Escape, because Return there presses Select. The six other widgets take
    // all three keys, giving 1 + 6 × 3 = 19 presses.
    for (const char* focus : {"Button1", "ComboBox5", "ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4", "CheckBox1"})
        for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter})
            if (std::string_view(focus) != "Button1" || key == Qt::Key_Escape)
                presses.push_back({focus, key});
    start();

    std::vector<std::string> closedBy;
    for (const Press& press : presses) {
        // whenDialogShows is armed again for each press, because its poll timer deletes itself
        // after one dialog.
        whenDialogShows([&](QDialog& dialog) {
            dialog.findChild<QWidget*>(press.focus)->setFocus(Qt::TabFocusReason);
            // Key_Enter is the keypad key, so it is sent with KeypadModifier, as a keypad press
            // arrives.
            const auto modifiers = press.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
            QTest::keyClick(QApplication::focusWidget(), press.key, modifiers);
            // A dialog still open is rejected so the loop can go on. A closed one records key and
            // focus, for the failure message.
            if (dialog.isVisible())
                dialog.reject();
            else
                closedBy.push_back(QKeySequence(press.key).toString().toStdString() + " on " + press.focus);
        });
        trigger("SetupComport1");
    }

    EXPECT_EQ(closedBy, std::vector<std::string>{});
    // Rejecting writes nothing, so an empty folder also shows that no press reached Select.
    EXPECT_EQ(folder.names(), std::set<std::string>{}) << "nothing written";
}

TEST_F(MainWindowTest, ComportWhileOpenClosesThePortWhicheverWayTheDialogEnds)
{
    // Runs once with Select and once with the close button. Each pass starts a new window and
    // resets it at the end.
    for (const bool pressSelect : {true, false}) {
        SCOPED_TRACE(pressSelect ? "Select" : "closed");
        start();
        open();
        receive("$GPGGA,1");
        bool closedBeforeDialog = false;
        whenDialogShows([&](QDialog& dialog) {
            // Evaluated inside the action, so it proves the port was closed, Edit3 emptied and the
            // buttons swapped before the dialog showed.
            closedBeforeDialog = !window->form().ZylSerialPort1.Active() && edit("Edit3").empty()
                                 && enabled("Button_Open") && !enabled("Button_close");
            pressSelect ? select(dialog) : dialog.reject();
        });

        trigger("SetupComport1");

        EXPECT_TRUE(closedBeforeDialog);
        EXPECT_FALSE(window->form().ZylSerialPort1.Active());
        EXPECT_TRUE(enabled("Button_Open"));
        ASSERT_TRUE(receiver->write("$GPGGA,2\r\n"));
        // A line written after the dialog must not reach Edit3. 100 ms gives the loop time to
        // deliver it if the intake were still running.
        testsupport::runEventsFor(std::chrono::milliseconds(100));
        EXPECT_EQ(edit("Edit3"), "");
        window.reset();
    }
}

}  // namespace
