/*
 * Checks the main window end to end with real widgets. GPS lines written to the pseudo-terminal
 * reach Edit3, Edit_Data, Label1 and Edit1, and the full hour or the Update button set the
 * recording clock. Opening, closing, losing the port, help and damaged settings each leave the
 * window working. Each test calls start, which loads the settings at the first activation, usually
 * then open, and sends lines with receive. clock.records and clockLog.entries show what reached
 * the clock, and boxes the messages. The local time stays at 07/03/2016 09:05:03 unless a test
 * moves it.
 */
#include "tests/solvane/qt/main_window_fixture.h"

#include <QGroupBox>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/qt/help_viewer_process.h"
#include "tests/support/clock_records.h"
#include "tests/support/legend_name.h"
#include "tests/support/printers.h"

namespace {

using namespace std::chrono_literals;
using solvane_test::errorBox;
using solvane_test::MainWindowTest;
using solvane_test::rmc;
using testsupport::utcRecord;
using timesync::ClockRecord;

TEST_F(MainWindowTest, StartsInTheDesignStateAndShowsTheDefaultSettingsAtFirstActivation)
{
    start();

    EXPECT_EQ(window->windowTitle().toStdString(), "Quillo Solvane");
    EXPECT_EQ(label("Label3"), "GPS time synchronisation on spNONE,4800,8,1,None");
    EXPECT_EQ(label("Label1"), "GPS time");
    EXPECT_EQ(edit("Edit1"), "");
    EXPECT_EQ(edit("Edit2"), "Not yet updated");
    EXPECT_TRUE(enabled("Button_Open"));
    EXPECT_FALSE(enabled("Button_close"));
    // The panel that the SaveTime mode brings up is hidden under the default settings.
    EXPECT_FALSE(child<QWidget>("Panel2")->isVisible());
    EXPECT_TRUE(child<QRadioButton>("RadioGroup1_1")->isChecked());
    EXPECT_EQ(window->centralWidget()->size(), QSize(528, 227));

    // The tab order of the design: along the focus chain from Edit_Data.
    const std::vector<std::string> order = {"Edit_Data", "Edit2", "Edit3", "Button_Open", "Button_close",
                                            "Edit1", "Button1", "RadioGroup1_0"};
    std::vector<std::string> chain;
    QWidget* widget = child<QWidget>("Edit_Data");
    // At most 100 steps, so a looping chain that misses a name still ends. Widgets outside order
    // are skipped, so only their relative order is compared.
    for (int steps = 0; steps < 100 && chain.size() < order.size(); ++steps, widget = widget->nextInFocusChain())
        if (std::ranges::find(order, widget->objectName().toStdString()) != order.end())
            chain.push_back(widget->objectName().toStdString());
    EXPECT_EQ(chain, order);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MainWindowTest, GoodLineUpdatesEdit3EditDataLabel1AndEdit1InThatOrder)
{
    start();
    open();
    // At each change of a box: which box, and what the others hold at that moment.
    std::vector<std::string> seen;
    // Each change records the box and, at that moment, Edit3, Label1 and Edit1. Edit3 and
    // Edit_Data must change while Label1 still says "GPS time" and Edit1 is empty, and Edit1 only
    // then, with the new label.
    auto watch = [&](const char* name) {
        QObject::connect(child<QLineEdit>(name), &QLineEdit::textChanged, [&, name] {
            seen.push_back(std::string(name) + " | " + edit("Edit3") + " | " + label("Label1") + " | " + edit("Edit1"));
        });
    };
    watch("Edit3");
    watch("Edit_Data");
    watch("Edit1");

    const std::string line = rmc("123519.00", "230394");
    receive(line);
    ASSERT_TRUE(testsupport::runEventsUntil([&] { return seen.size() >= 3; }));

    // 123519.00 on 230394 shows as 23/03/2094 12:35:20: the time one second ahead, and the year 94
    // as 2094.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "Edit3 | " + line + " | GPS time | ",
                        "Edit_Data | " + line + " | GPS time | ",
                        "Edit1 | " + line + " | GPS date and time | 23/03/2094  12:35:20 UTC",
                    }));
    // Edit_Data takes the computer's local time, not the GPS time.
    EXPECT_EQ(edit("Edit_Data"), "07/03/2016  09:05:03 Local");
    EXPECT_TRUE(clock.records.empty());
}

TEST_F(MainWindowTest, BadSentenceChangesEdit3AndEdit1Only)
{
    start();
    open();
    receive(rmc("123519.00", "230394"));
    const std::string computerText = edit("Edit_Data");
    // Moving the local second to 40 would make Edit_Data read 09:05:40 if a bad line refreshed it.
    localTime.moment.second = 40;

    // The time field without its ".00" fraction makes the sentence bad.
    const std::string wholeSeconds = rmc("123520", "230394");
    receive(wholeSeconds);

    EXPECT_EQ(edit("Edit1"), "Bad data");
    EXPECT_EQ(edit("Edit_Data"), computerText);
    EXPECT_EQ(label("Label1"), "GPS date and time");
    EXPECT_FALSE(child<QWidget>("Panel2")->isVisible());
    EXPECT_TRUE(clock.records.empty());
}

TEST_F(MainWindowTest, LinesThatAreNoGprmcSentenceShowInEdit3Only)
{
    start();
    open();
    // Cases: another sentence type, a leading space, lowercase, a short line and an empty line.
    for (const std::string& line : {rmc("125959.00", "230394").replace(0, 6, "$GPGGA"), " " + rmc("125959.00", "230394"),
                                    rmc("125959.00", "230394").replace(0, 6, "$gprmc"), std::string("x"),
                                    std::string("")}) {
        // The marker makes each receive wait for a real change of Edit3, so even the empty line is
        // seen to arrive. The marker itself is no sentence and touches nothing else.
        receive("marker");
        receive(line);
        EXPECT_EQ(edit("Edit1"), "") << line;
        EXPECT_EQ(edit("Edit_Data"), "") << line;
        EXPECT_EQ(label("Label1"), "GPS time") << line;
    }
    EXPECT_TRUE(clock.records.empty());
}

TEST_F(MainWindowTest, ReceivedBytesShowAsSingleByteText)
{
    start();
    open();
    // 0xE9 and 0x80 show as é and €, so bytes map as in Windows-1252, where 0x80 is the euro sign.
    ASSERT_TRUE(receiver->write("$GPTXT,caf\xe9 \x80\r\n"));
    EXPECT_TRUE(testsupport::runEventsUntil([&] { return edit("Edit3") == "$GPTXT,caf\u00e9 \u20ac"; }))
        << edit("Edit3");
}

TEST_F(MainWindowTest, SentenceOfTheLastSecondSetsTheFullHourWithinItsOwnHandling)
{
    start();
    open();
    // Clock settings made when each line showed. The window makes a line's texts once its
    // handling is done, so a line shows with the update it triggered already made.
    std::vector<std::size_t> recordsWhenShown;
    QObject::connect(child<QLineEdit>("Edit3"), &QLineEdit::textChanged,
                     [&] { recordsWhenShown.push_back(clock.records.size()); });

    receive(rmc("125958.00", "230394"));
    receive(rmc("125959.00", "230394"));
    receive(rmc("130000.00", "230394"));
    receive(rmc("130001.00", "230394"));

    // 12:59:58 sets nothing. 12:59:59 sets 13:00:00 of the same day, one second ahead as on the
    // display. 13:00:00 and 13:00:01 add nothing, so there is one record.
    EXPECT_EQ(clock.records, std::vector{utcRecord(2094, 3, 23, 13, 0, 0)});
    EXPECT_EQ(recordsWhenShown, (std::vector<std::size_t>{0, 1, 1, 1}))
        << "the update runs while the 12:59:59 line is handled, before the next line";
    // Edit2 shows the computer's local time as of the update.
    EXPECT_EQ(edit("Edit2"), "07/03/2016  09:05:03 Local");
    EXPECT_TRUE(boxes.empty());
}

// A stream faster than the display: every line is handled, the hourly update among them at
// once, but the boxes take their texts once a frame, the last line's, not once a line.
TEST_F(MainWindowTest, BurstOfLinesIsHandledWholeAndShownOncePerFrame)
{
    start();
    open();
    int edit3Changes = 0;
    int edit1Changes = 0;
    QObject::connect(child<QLineEdit>("Edit3"), &QLineEdit::textChanged, [&] { ++edit3Changes; });
    QObject::connect(child<QLineEdit>("Edit1"), &QLineEdit::textChanged, [&] { ++edit1Changes; });

    // A minute of sentences, 12:59:30 to 13:00:29, in one write.
    constexpr int kLines = 60;
    std::string burst;
    std::string last;
    for (int index = 0; index < kLines; ++index) {
        // Index 0 gives minute 59, second 30, that is 12:59:30. Index 30 gives minute 60, which
        // hour 12 + 60 / 60 = 13 and minute 60 % 60 = 0 turn into 13:00:00. Index 59 ends at
        // 13:00:29.
        const int minute = 59 + (30 + index) / 60;
        const int second = (30 + index) % 60;
        char time[16];
        std::snprintf(time, sizeof time, "%02d%02d%02d.00", 12 + minute / 60, minute % 60, second);
        last = rmc(time, "230394");
        burst += last + "\r\n";
    }
    ASSERT_TRUE(receiver->write(burst));
    ASSERT_TRUE(testsupport::runEventsUntil([&] { return edit("Edit3") == last; }));
    testsupport::runEventsFor(50ms);  // a frame or two more shows nothing new

    EXPECT_EQ(clock.records, std::vector{utcRecord(2094, 3, 23, 13, 0, 0)});
    EXPECT_EQ(edit("Edit3"), last);
    // The last line, 13:00:29, shows one second ahead.
    EXPECT_EQ(edit("Edit1"), "23/03/2094  13:00:30 UTC");
    // Fewer than 6 texts for 60 lines: a few frames pass during the burst, but not one per line.
    EXPECT_LT(edit3Changes, kLines / 10) << "Edit3 took a text per line";
    EXPECT_LT(edit1Changes, kLines / 10) << "Edit1 took a text per line";
}

// One update through the window: the settings, the clock mode, the computer's local time and
// bias, one sentence, then "Update time".
struct UpdateCase {
    const char* legend;
    // Minutes of the recording clock's bias; the cases use -600 for east and 300 for west.
    std::int32_t bias;
    bool saveTime;
    int clockMode;  // 0 UTC, 1 Local
    timesync::LocalDateTime computer;
    const char* time;
    const char* date;
    ClockRecord expected;
};

// Prints only the legend, so a failing case names itself by it.
void PrintTo(const UpdateCase& c, std::ostream* os)
{
    testsupport::PrintLegend(c, os);
}

class ClockUpdateThroughTheWindow : public MainWindowTest, public testing::WithParamInterface<UpdateCase> {};

TEST_P(ClockUpdateThroughTheWindow, SetsTheExpectedRecord)
{
    const UpdateCase& c = GetParam();
    clock.bias = c.bias;
    localTime.moment = c.computer;
    // The settings file holds only SaveTime; the other settings keep their defaults.
    writeSettings(std::string("[SaveTime]\r\nSaveTime=") + (c.saveTime ? "Y" : "N") + "\r\n");
    start();
    chooseClockMode(c.clockMode);
    open();
    receive(rmc(c.time, c.date));

    click("Button1");

    EXPECT_EQ(clock.records, std::vector{c.expected});
    ASSERT_EQ(clockLog.entries.size(), 1u);
    EXPECT_EQ(clockLog.entries[0].utc, c.expected);
    // utcMode follows clock mode 0, and no refusal is logged for a clock that accepts.
    EXPECT_EQ(clockLog.entries[0].utcMode, c.clockMode == 0);
    EXPECT_FALSE(clockLog.entries[0].refusal);
    // Edit2 repeats Edit_Data after a good update, with the suffix of the chosen mode.
    EXPECT_EQ(edit("Edit2"), edit("Edit_Data"));
    EXPECT_TRUE(edit("Edit2").ends_with(c.clockMode == 0 ? " UTC" : " Local")) << edit("Edit2");
    EXPECT_EQ(label("Label1"), c.saveTime ? "Computer date/GPS time" : "GPS date and time");
}

// In Local mode the record is the GPS time plus one second. In UTC mode the bias is added:
// 04:58:59 + 1 s - 600 min on 01/01/17 gives 18:59:00 on 31/12/16. With SaveTime the sentence's
// date is ignored: local 15/03/2016 01:15 with bias -600 is UTC 14/03 15:15, so GPS 15:15:06
// becomes 14/03 15:15:07.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClockUpdateThroughTheWindow,
    testing::Values(
        UpdateCase{"bias 0 Local sets GPS time", 0, false, 1, {2094, 3, 23, 12, 35, 19}, "123519.00", "230394",
                   utcRecord(2094, 3, 23, 12, 35, 20)},
        UpdateCase{"bias 0 UTC sets the same", 0, false, 0, {2094, 3, 23, 12, 35, 19}, "123519.00", "230394",
                   utcRecord(2094, 3, 23, 12, 35, 20)},
        UpdateCase{"east Local sets GPS time as UTC", -600, false, 1, {2017, 1, 1, 15, 0, 0}, "045859.00", "010117",
                   utcRecord(2017, 1, 1, 4, 59, 0)},
        UpdateCase{"east UTC goes back over the year", -600, false, 0, {2017, 1, 1, 15, 0, 0}, "045859.00",
                   "010117", utcRecord(2016, 12, 31, 18, 59, 0)},
        UpdateCase{"west UTC goes into leap day", 300, false, 0, {2016, 2, 28, 17, 0, 0}, "215859.00", "280216",
                   utcRecord(2016, 2, 29, 2, 59, 0)},
        UpdateCase{"no date change east after local midnight", -600, true, 1, {2016, 3, 15, 1, 15, 0}, "151506.00",
                   "010199", utcRecord(2016, 3, 14, 15, 15, 7)},
        UpdateCase{"no date change east at ten", -600, true, 1, {2016, 3, 15, 10, 0, 0}, "000006.00", "010199",
                   utcRecord(2016, 3, 15, 0, 0, 7)},
        UpdateCase{"no date change west in the evening", 300, true, 1, {2016, 3, 15, 20, 30, 0}, "013006.00",
                   "010199", utcRecord(2016, 3, 16, 1, 30, 7)},
        UpdateCase{"no date change east in UTC mode", -600, true, 0, {2016, 3, 15, 1, 15, 0}, "151506.00", "010199",
                   utcRecord(2016, 3, 14, 5, 15, 7)}),
    testsupport::LegendName{});

TEST_F(MainWindowTest, RefusedUpdateShowsUpdateFailedUntilTheNextSentence)
{
    start();
    open();
    receive(rmc("123519.00", "230394"));
    // The refused setting still counts in records; clockLog notes the refusal.
    clock.refuse = true;

    click("Button1");

    EXPECT_EQ(clock.records.size(), 1u);
    ASSERT_EQ(clockLog.entries.size(), 1u);
    EXPECT_EQ(clockLog.entries[0].refusal.message(), "Operation not permitted");
    EXPECT_EQ(edit("Edit_Data"), "Update failed");
    EXPECT_EQ(edit("Edit2"), "Not yet updated");
    EXPECT_TRUE(boxes.empty());
    receive(rmc("123520.00", "230394"));
    // "Update failed" stays in Edit_Data until the next good line writes the local time again.
    EXPECT_EQ(edit("Edit_Data"), "07/03/2016  09:05:03 Local");
}

TEST_F(MainWindowTest, UpdateButtonNeedsMoreThanFifteenCharactersInEdit1)
{
    start();
    open();
    receive(rmc("123519.00", "230394"));
    receive(rmc("123520", "230394"));
    // "Bad data" has only 8 characters, so the first click sets nothing; 15 characters still fail
    // and 16 pass.
    ASSERT_EQ(edit("Edit1"), "Bad data");
    click("Button1");
    type("Edit1", "123456789012345");
    click("Button1");
    EXPECT_TRUE(clock.records.empty());

    type("Edit1", "1234567890123456");  // typed text counts by its length alone
    click("Button1");
    EXPECT_EQ(clock.records, std::vector{utcRecord(2094, 3, 23, 12, 35, 20)})
        << "the bad sentence left the time of the last good one";
}

TEST_F(MainWindowTest, DateErrorFromTheButtonShowsInTheErrorBoxWithTheUsersSeparators)
{
    separators = {".", ":", ","};
    start();
    type("Edit1", "sixteen letters!");  // no sentence yet: GpsTime holds no date

    click("Button1");

    // GpsTime's empty date formats as zeros with the separators ".", ":" and ","; the button's
    // path reports it in a box.
    EXPECT_EQ(boxes, std::vector{errorBox("'0.0.0 0:0:0,0' is not a valid date and time.")});
    EXPECT_TRUE(clock.records.empty());
    EXPECT_EQ(edit("Edit_Data"), "");
    EXPECT_EQ(edit("Edit2"), "Not yet updated");
}

TEST_F(MainWindowTest, DateErrorOfTheHourlyUpdateEndsOnlyThatLineSilently)
{
    start();
    open();
    receive(rmc("125959.00", "320194"));  // day 32

    // Day 32 still shows in Edit1, but the hourly update's date conversion fails with no box and
    // without closing the port; the next full hour on a valid date sets the clock.
    EXPECT_EQ(edit("Edit1"), "32/01/2094  13:00:00 UTC");
    EXPECT_TRUE(clock.records.empty());
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(window->form().ZylSerialPort1.Active());
    receive(rmc("135959.00", "010294"));
    EXPECT_EQ(clock.records, std::vector{utcRecord(2094, 2, 1, 14, 0, 0)});
}

TEST_F(MainWindowTest, OpenFailureShowsTheConnectionErrorAndKeepsTheButtons)
{
    writeSettings("[Port]\r\nPort=COM7\r\n[Parity]\r\nParity=Odd\r\n");
    start();

    click("Button_Open");

    // The message names the port and the system's reason.
    EXPECT_EQ(boxes, std::vector{errorBox("Cannot connect to COM7 . No such file or directory.")});
    EXPECT_TRUE(enabled("Button_Open"));
    EXPECT_FALSE(enabled("Button_close"));
    EXPECT_EQ(label("Label3"), "GPS time synchronisation on COM7,4800,8,1,Odd");

    portMap.map("COM7", receiver->slavePath());  // a second try takes the port as it is now
    click("Button_Open");
    EXPECT_TRUE(window->form().ZylSerialPort1.Active());
    EXPECT_FALSE(enabled("Button_Open"));
    EXPECT_TRUE(enabled("Button_close"));
    // No new box: the second open succeeded.
    EXPECT_EQ(boxes.size(), 1u);
}

// The component opens nothing for an empty port name; the window says so rather than show
// an open port that never delivers.
TEST_F(MainWindowTest, EmptyPortNameIsReportedAndLeavesThePortClosed)
{
    writeSettings("[Port]\r\nPort=\r\n");
    start();
    click("Button_Open");
    EXPECT_FALSE(window->form().ZylSerialPort1.Active());
    EXPECT_TRUE(enabled("Button_Open"));
    EXPECT_FALSE(enabled("Button_close"));
    EXPECT_EQ(boxes, std::vector{errorBox("There is no port to connect to: choose one under Settings > Comport.")});
}

TEST_F(MainWindowTest, CloseEmptiesEdit3AndStopsTheIntake)
{
    start();
    open();
    receive(rmc("123519.00", "230394"));

    click("Button_close");

    EXPECT_EQ(edit("Edit3"), "");
    EXPECT_TRUE(enabled("Button_Open"));
    EXPECT_FALSE(enabled("Button_close"));
    EXPECT_FALSE(window->form().ZylSerialPort1.Active());
    EXPECT_EQ(edit("Edit1"), "23/03/2094  12:35:20 UTC") << "closing keeps the time texts";
}

TEST_F(MainWindowTest, VanishedReceiverShowsOneErrorAndLeavesThePortClosed)
{
    start();
    open();
    // Closing the master end gives the port a read error. It must yield a single box even after
    // 100 ms more.
    receiver->closeMaster();

    ASSERT_TRUE(testsupport::runEventsUntil([&] { return !boxes.empty(); }));
    testsupport::runEventsFor(100ms);
    EXPECT_EQ(boxes, std::vector{errorBox("Connection to vcom1 lost . Input/output error.")});
    EXPECT_TRUE(enabled("Button_Open"));
    EXPECT_FALSE(enabled("Button_close"));
    EXPECT_FALSE(window->form().ZylSerialPort1.Active());
}

TEST_F(MainWindowTest, HelpAsksForSolvaneChmInTheWorkingDirectoryOfTheClick)
{
    start();
    testsupport::TempFolder elsewhere;
    // Moving the working directory after start shows that the help file is looked up when the
    // action is triggered.
    testsupport::WorkingDirectoryScope moved(elsewhere.path());

    trigger("Help1");

    const platform::HelpRequest contents{elsewhere.file("Solvane.chm"), platform::HelpCommand::Contents, 0};
    EXPECT_EQ(helpRequests, std::vector{contents});
}

// The help viewer is a program of its own: one that crashes or hangs on a damaged help file
// costs the help window only. The window stays, the port stays open, and the full hour still
// sets the clock.
TEST_F(MainWindowTest, HelpViewerThatCrashesOrHangsLeavesTheClockGoing)
{
    start();
    open();
    app.setHelpHandler(nullptr);  // the real help system
    app.setHelpViewerProgram(FAKE_HELP_VIEWER);

    ::setenv("FAKE_HELP_VIEWER", "crash", 1);
    trigger("Help1");
    // Waits for the box about the crashed viewer before the second request.
    ASSERT_TRUE(testsupport::runEventsUntil([&] { return !boxes.empty(); }));
    ::setenv("FAKE_HELP_VIEWER", "hang", 1);
    trigger("Help1");
    ::unsetenv("FAKE_HELP_VIEWER");
    ASSERT_NE(app.helpViewerProcess(), nullptr);
    // The hanging viewer keeps running while the clock is checked.
    ASSERT_TRUE(app.helpViewerProcess()->pid().has_value()) << "the hanging viewer runs";

    receive(rmc("125959.00", "230394"));
    receive(rmc("130000.00", "230394"));

    EXPECT_EQ(clock.records, std::vector{utcRecord(2094, 3, 23, 13, 0, 0)});
    // Only the crash shows a box; the hanging viewer leaves none.
    EXPECT_EQ(boxes, (std::vector{platform::MessageBoxRequest{
                         platform::MessageBoxRequest::Icon::Warning, "Solvane Help",
                         "The help viewer stopped while it showed \"" + folder.file("Solvane.chm")
                             + "\". The help file may be damaged."}}));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->form().ZylSerialPort1.Active());
}

TEST_F(MainWindowTest, HostileSettingsFileKeepsTheWindowWorking)
{
    // A path for a port name, numbers that are none, binary junk and an overlong parity.
    const std::string junk("\xff\0junk\r\n", 8);
    // The junk line before the first section, the baud that is no number and the overlong data
    // fall back to 4800 and 8. The port path and the parity are kept as written.
    writeSettings(junk + "[Port]\r\nPort=../../dev/null\r\n[Baud]\r\nBaud=abc\r\n[Data]\r\nData=99999999999\r\n"
                  + "[Parity]\r\nParity=" + std::string(3000, 'P') + "\r\n[SaveTime]\r\nSaveTime=y\r\n");
    start();
    // Only the first 60 characters are compared, as the parity runs to 3000 letters.
    EXPECT_EQ(label("Label3").substr(0, 60), "GPS time synchronisation on ../../dev/null,4800,8,1,PPPPPPPP");

    // A name that is no COM name opens the custom device, never a path.
    open();
    receive(rmc("123519.00", "230394"));
    EXPECT_EQ(edit("Edit1"), "23/03/2094  12:35:20 UTC");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MainWindowTest, ClosingTheWindowClosesThePort)
{
    start();
    open();
    // Closing the main window alone must take the port out of its active state.
    window->close();
    EXPECT_FALSE(window->form().ZylSerialPort1.Active());
}

}  // namespace
