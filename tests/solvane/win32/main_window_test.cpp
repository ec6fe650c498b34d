// The English edition's Win32 windows, real controls on a virtual display under Wine, with a
// recording clock; message boxes and help requests are recorded. Keys are posted into the
// event loop as a keyboard would send them, so they pass the windows' keyboard handling.

#include "tests/solvane/win32/main_window_fixture.h"

#include <filesystem>
#include <stdexcept>

#include "platform/os/port_names_windows.h"
#include "tests/support/edition_sentences.h"
#include "tests/support/win32_modal_loops.h"
#include "tests/support/wine_port.h"

namespace {

using solvane_win32_test::ComportDialog;
using solvane_win32_test::kTitle;
using solvane_win32_test::MainWindow;
using solvane_win32_test::MessageBoxRequest;
using solvane_win32_test::Win32MainWindowTest;
using testsupport::textOf;

TEST_F(Win32MainWindowTest, StartsInTheDesignStateWithTheDefaultSettingsAndTheDesignsTabOrder)
{
    start();
    EXPECT_EQ(textOf(window->handle()), "Quillo Solvane");
    EXPECT_EQ(textOf(GetWindow(window->handle(), GW_OWNER)), kTitle) << "the task bar button's text";
    RECT client;
    GetClientRect(window->handle(), &client);
    EXPECT_EQ(client.right, 528);
    EXPECT_EQ(client.bottom, 227);
    EXPECT_EQ(text(MainWindow::IdLabel3), "GPS time synchronisation on spNONE,4800,8,1,None");
    EXPECT_EQ(text(MainWindow::IdLabel1), "GPS time");
    EXPECT_EQ(text(MainWindow::IdEdit2), "Not yet updated");
    EXPECT_TRUE(enabled(MainWindow::IdButton_Open));
    EXPECT_FALSE(enabled(MainWindow::IdButton_close));
    EXPECT_FALSE(IsWindowVisible(window->control(MainWindow::IdPanel2)));
    EXPECT_EQ(IsDlgButtonChecked(window->handle(), MainWindow::IdRadioGroup1Item1), BST_CHECKED);
    EXPECT_EQ(GetFocus(), window->control(MainWindow::IdEdit_Data));

    // Tab from Edit_Data through the panel's controls, with Close enabled to be counted.
    EnableWindow(window->control(MainWindow::IdButton_close), TRUE);
    std::vector<int> order;
    HWND at = window->control(MainWindow::IdEdit_Data);
    for (int step = 0; step < 8; ++step, at = GetNextDlgTabItem(window->handle(), at, FALSE))
        order.push_back(GetDlgCtrlID(at));
    EXPECT_EQ(order, (std::vector<int>{MainWindow::IdEdit_Data, MainWindow::IdEdit2, MainWindow::IdEdit3,
                                       MainWindow::IdButton_Open, MainWindow::IdButton_close, MainWindow::IdEdit1,
                                       MainWindow::IdButton1, MainWindow::IdRadioGroup1Item1}))
        << "the radio group's stop is its checked item";
    EXPECT_TRUE(boxes.empty());
}

// Enter and Esc press nothing in the main window: it has no default or cancel button.
TEST_F(Win32MainWindowTest, EnterAndEscOnAFocusedButtonPressNothing)
{
    start();
    HWND open = window->control(MainWindow::IdButton_Open);
    SetFocus(open);
    press(VK_RETURN);
    press(VK_ESCAPE);
    settle();  // lets the keys through
    EXPECT_TRUE(enabled(MainWindow::IdButton_Open)) << "Open was pressed";
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(IsWindow(window->handle()));
}

// The default setting opens the device "vcom1", which is not there: the error box says so
// with the title as caption, and the buttons stay as they were.
TEST_F(Win32MainWindowTest, OpenFailureShowsTheConnectionErrorAndKeepsTheButtons)
{
    start();
    click(window->control(MainWindow::IdButton_Open));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, kTitle);
    EXPECT_EQ(boxes[0].icon, MessageBoxRequest::Icon::Error);
    EXPECT_TRUE(boxes[0].text.starts_with("Cannot connect to vcom1 . ")) << boxes[0].text;
    EXPECT_TRUE(enabled(MainWindow::IdButton_Open));
    EXPECT_FALSE(enabled(MainWindow::IdButton_close));
}

TEST_F(Win32MainWindowTest, HelpAsksForSolvaneChmInTheWorkingFolderOfTheClick)
{
    start();
    SendMessageW(window->handle(), WM_COMMAND, MainWindow::IdHelp1, 0);
    ASSERT_EQ(help.size(), 1u);
    EXPECT_TRUE(help[0].helpFile.ends_with("\\Solvane.chm")) << help[0].helpFile;
    EXPECT_EQ(help[0].command, platform::HelpCommand::Contents);
}

TEST_F(Win32MainWindowTest, ComportDialogOfTheFirstRunShowsTheDefaultsAndClosingItSavesNothing)
{
    start();
    withDialog([&](ComportDialog& dialog) {
        EXPECT_EQ(textOf(dialog.handle()), "Comport");
        RECT client;
        GetClientRect(dialog.handle(), &client);
        EXPECT_EQ(client.right, 186);
        EXPECT_EQ(client.bottom, 155);
        EXPECT_FALSE(IsWindowEnabled(window->handle())) << "the dialog is modal";
        EXPECT_EQ(textOf(dialog.control(ComportDialog::IdComboBox5)), "spNONE");
        EXPECT_EQ(textOf(dialog.control(ComportDialog::IdComboBox1)), "4800");
        EXPECT_EQ(textOf(dialog.control(ComportDialog::IdComboBox2)), "8");
        EXPECT_EQ(textOf(dialog.control(ComportDialog::IdComboBox3)), "1");
        EXPECT_EQ(textOf(dialog.control(ComportDialog::IdComboBox4)), "None");
        EXPECT_EQ(IsDlgButtonChecked(dialog.handle(), ComportDialog::IdCheckBox1), BST_UNCHECKED);
        EXPECT_EQ(GetFocus(), dialog.control(ComportDialog::IdButton1));
        PostMessageW(dialog.handle(), WM_CLOSE, 0, 0);
    });
    EXPECT_TRUE(IsWindowEnabled(window->handle()));
    EXPECT_FALSE(std::filesystem::exists(folder.file("GPSdata.ini")));
    EXPECT_EQ(text(MainWindow::IdLabel3), "GPS time synchronisation on spNONE,4800,8,1,None");
}

// Enter right after the dialog opens presses Select, which has the focus: the boxes as typed
// are stored and shown in the status line.
TEST_F(Win32MainWindowTest, EnterRightAfterTheDialogOpensPressesSelect)
{
    start();
    withDialog([&](ComportDialog& dialog) {
        SetWindowTextW(dialog.control(ComportDialog::IdComboBox5), L"com5");
        SendMessageW(dialog.control(ComportDialog::IdComboBox4), CB_SETCURSEL, 2, 0);  // "Even"
        press(VK_RETURN);
    });
    EXPECT_EQ(text(MainWindow::IdLabel3), "GPS time synchronisation on com5,4800,8,1,Even");
    EXPECT_TRUE(std::filesystem::exists(folder.file("GPSdata.ini")));
    EXPECT_TRUE(boxes.empty());
}

// No Cancel button: Esc leaves the dialog open wherever the focus is, and Enter does nothing
// outside Select; the window's close button is the way out.
TEST_F(Win32MainWindowTest, EscNeverClosesTheDialogAndEnterPressesOnlyAFocusedSelect)
{
    start();
    std::vector<std::string> closedBy;
    withDialog([&](ComportDialog& dialog) {
        for (int id : {ComportDialog::IdButton1, ComportDialog::IdComboBox5, ComportDialog::IdComboBox1,
                       ComportDialog::IdCheckBox1})
            for (WPARAM key : {WPARAM{VK_ESCAPE}, WPARAM{VK_RETURN}}) {
                if (id == ComportDialog::IdButton1 && key == VK_RETURN)
                    continue;
                SetFocus(dialog.control(id));
                press(key);
                settle();
                if (!IsWindowVisible(dialog.handle()))
                    closedBy.push_back(std::to_string(key) + " on " + std::to_string(id));
            }
        PostMessageW(dialog.handle(), WM_CLOSE, 0, 0);
    });
    EXPECT_TRUE(closedBy.empty()) << closedBy.front();
    EXPECT_FALSE(std::filesystem::exists(folder.file("GPSdata.ini")));
}

// The program's error box, an open menu and a window move each run a loop of the system,
// which waits for window messages only. A full hour that arrives meanwhile is shown and asks
// for the clock at once, while that loop runs, not once it has ended.
TEST_F(Win32MainWindowTest, AFullHourInsideTheSystemsModalLoopsSetsTheClockAtOnce)
{
    testsupport::WinePort& port = testsupport::WinePort::of(13);
    if (!port.mapped())
        GTEST_SKIP() << "no fed COM ports: run under scripts/wine-tests.sh";
    testsupport::writeBytes(folder.file("GPSdata.ini"),
                            "[Port]\r\nPort=COM13\r\n[Baud]\r\nBaud=4800\r\n[Data]\r\nData=8\r\n[Stop]\r\nStop=1\r\n"
                            "[Parity]\r\nParity=None\r\n[SaveTime]\r\nSaveTime=N\r\n");
    localTime.moment = {2024, 6, 30, 12, 59, 58, 0};
    const platform::WindowsPortDirectory fedPorts;
    start(fedPorts);
    click(window->control(MainWindow::IdButton_Open));
    ASSERT_TRUE(enabled(MainWindow::IdButton_close)) << (boxes.empty() ? "" : boxes.back().text);

    testsupport::SystemModalLoop errorBox = testsupport::messageBoxLoop();
    errorBox.legend = "the program's error box";
    errorBox.enter = [&](HWND) {
        app.setMessageBoxSink({});  // the real box
        app.showError(std::make_exception_ptr(std::runtime_error("An error of the test")));
        app.setMessageBoxSink(recordBoxes());
    };
    using testsupport::Edition, testsupport::framedFor, testsupport::rmcOf30June2024;
    const std::string fullHour = framedFor(Edition::English, rmcOf30June2024("125959.00"))
                                 + framedFor(Edition::English, rmcOf30June2024("130000.00"));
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
