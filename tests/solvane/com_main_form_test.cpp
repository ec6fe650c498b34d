#include "solvane/com_main_form.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/clock_records.h"
#include "tests/support/edition_sentences.h"
#include "tests/support/fixed_local_time.h"
#include "tests/support/legend_name.h"
#include "tests/support/printers.h"
#include "tests/support/recording_clock.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_loop.h"
#include "tests/support/test_ports.h"

namespace {

using solvane::MainFormControls;
using solvane::TBaudRate;
using solvane::TCommPort;
using solvane::TDataWidth;
using solvane::TParity;
using solvane::TStopBits;
using testsupport::rmcOf30June2024;
using testsupport::utcRecord;
using Text = MainFormControls::Text;

// The window's controls as plain fields: what a native shell or a test gives the behaviour. A
// control holds the text shown in it, and only that, as a window's does; `shown` keeps every
// text shown, in order. No text frame comes by itself: the test calls TForm1::flushTexts()
// where the window's would come.
struct FakeControls : MainFormControls {
    // What text() returns; a control never set reads as empty.
    std::map<Text, std::string> texts;
    // Every setText in call order, repeats kept, so a test can check that each control was set
    // just once per frame.
    std::vector<std::pair<Text, std::string>> shown;
    // Counts requestTextFrame calls; no flush follows from them by itself.
    int textFrames = 0;  // text frames asked for
    // What radioGroup1ItemIndex reports; with 1 the computer text ends in "Local", as the tests
    // below expect.
    int itemIndex = 1;
    // Open enabled and Close disabled, the buttons of a closed port, until setPortButtons changes
    // them.
    bool openEnabled = true;
    bool closeEnabled = false;
    // Counts showComportDialog calls.
    int dialogs = 0;

    std::string text(Text control) const override
    {
        // find rather than operator[], so a read in this const method inserts nothing.
        const auto it = texts.find(control);
        return it == texts.end() ? std::string() : it->second;
    }
    void setText(Text control, const std::string& text) override
    {
        // Overwrites the shown text and also logs it in `shown`.
        texts[control] = text;
        shown.emplace_back(control, text);
    }
    void requestTextFrame() override { ++textFrames; }
    int radioGroup1ItemIndex() const override { return itemIndex; }
    void setPortButtons(bool open, bool close) override
    {
        openEnabled = open;
        closeEnabled = close;
    }
    // Panel visibility and later errors are ignored by these tests.
    void setPanel2Visible(bool) override {}
    void showComportDialog() override { ++dialogs; }
    void showErrorLater(std::exception_ptr) override {}
};

// Help requests go nowhere.
struct NoApplication : solvane::ApplicationServices {
    void setHelpFile(const std::string&) override {}
    void helpCommand(platform::HelpCommand, int) override {}
};

class ComMainFormTest : public testing::Test {
protected:
    // A line as the serial component hands it over, and the window's next text frame.
    void receive(const std::string& line)
    {
        // The line is handled whole here, clock update included; only the texts wait for the
        // flush.
        form.receiveLine(line);
        form.flushTexts();
    }

    FakeControls controls;
    NoApplication application;
    testsupport::RecordingClock clock;
    testsupport::RecordingClockLog clockLog;
    // Fixed local moment 7 March 2016 09:05:03, which the computer boxes show as "07/03/2016
    // 09:05:03 Local".
    testsupport::FixedLocalTime localTime{{2016, 3, 7, 9, 5, 3, 0}};
    testsupport::TestLoop loop;
    testsupport::TestPorts ports;
    // Declared last: members initialize in declaration order, so everything the form is given is
    // already built.
    solvane::TForm1 form{controls, application, loop,
                         {.clock = clock, .clockLog = clockLog, .localTime = localTime, .ports = ports.directory()}};
};

// How ApplySettings sets the component up from the stored settings.
struct ApplyCase {
    const char* legend;
    // The stored record the form is given; the fields after it are the component values it must
    // produce.
    solvane::PortSettingsRecord settings;
    TCommPort port;
    TBaudRate baud;
    TDataWidth dataWidth;
    TStopBits stopBits;
};

// Lets gtest print a case by its legend.
void PrintTo(const ApplyCase& c, std::ostream* os)
{
    testsupport::PrintLegend(c, os);
}

class ApplySettings : public ComMainFormTest, public testing::WithParamInterface<ApplyCase> {};

// Every case also expects no flow control, DTR and RTS off and the custom name "vcom1", and Label3
// joins the record with commas, e.g. "GPS time synchronisation on COM3,4800,8,1,None".
TEST_P(ApplySettings, SetsTheComponentAndShowsTheStatus)
{
    const ApplyCase& c = GetParam();
    form.Settings.PortSettings = c.settings;

    form.ApplySettings();

    const solvane::TZylSerialPort& port = form.ZylSerialPort1;
    EXPECT_EQ(port.Port, c.port);
    EXPECT_EQ(port.BaudRate, c.baud);
    EXPECT_EQ(port.DataWidth, c.dataWidth);
    EXPECT_EQ(port.StopBits, c.stopBits);
    EXPECT_EQ(port.HwFlowControl, solvane::THwFlowControl::hfNONE);
    EXPECT_EQ(port.SwFlowControl, solvane::TSwFlowControl::sfNONE);
    EXPECT_FALSE(port.EnableDTROnOpen);
    EXPECT_FALSE(port.EnableRTSOnOpen);
    EXPECT_EQ(port.CustomPortName, "vcom1");
    EXPECT_EQ(controls.text(Text::Label3), "GPS time synchronisation on " + c.settings.PortName + ","
                                               + std::to_string(c.settings.Baud) + ","
                                               + std::to_string(c.settings.DataBits) + ","
                                               + std::to_string(c.settings.StopBits) + "," + c.settings.ParityName);
}

// " com3" still gives port 3; COM0, COM255, USB1 and "spNONE" give the custom device; an empty
// name gives no port; 4801 gives the custom rate; 5 or 9 data bits give 8, and 0 or 3 stop bits
// give 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplySettings,
    testing::Values(
        ApplyCase{"COM3 at 4800 8N1", {"COM3", 4800, 8, 1, "None"}, TCommPort(3), TBaudRate::br4800,
                  TDataWidth::dw8Bits, TStopBits::sb1Bit},
        ApplyCase{"lower case with a blank", {" com3", 9600, 7, 2, "None"}, TCommPort(3), TBaudRate::br9600,
                  TDataWidth::dw7Bits, TStopBits::sb2Bits},
        ApplyCase{"default name opens the custom device", {"spNONE", 4800, 8, 1, "None"}, TCommPort::spCustom,
                  TBaudRate::br4800, TDataWidth::dw8Bits, TStopBits::sb1Bit},
        ApplyCase{"COM0 is no COM port", {"COM0", 4800, 8, 1, "None"}, TCommPort::spCustom, TBaudRate::br4800,
                  TDataWidth::dw8Bits, TStopBits::sb1Bit},
        ApplyCase{"COM255 is no COM port", {"COM255", 4800, 8, 1, "None"}, TCommPort::spCustom, TBaudRate::br4800,
                  TDataWidth::dw8Bits, TStopBits::sb1Bit},
        ApplyCase{"USB1 is no COM port", {"USB1", 4800, 8, 1, "None"}, TCommPort::spCustom, TBaudRate::br4800,
                  TDataWidth::dw8Bits, TStopBits::sb1Bit},
        ApplyCase{"empty name is no port", {"", 4800, 8, 1, "None"}, TCommPort::spNone, TBaudRate::br4800,
                  TDataWidth::dw8Bits, TStopBits::sb1Bit},
        ApplyCase{"unlisted baud is the custom rate", {"COM254", 4801, 8, 1, "None"}, TCommPort(254),
                  TBaudRate::brCustom, TDataWidth::dw8Bits, TStopBits::sb1Bit},
        ApplyCase{"5 data bits give 8 and 0 stop bits 2", {"COM1", 921600, 5, 0, "None"}, TCommPort(1),
                  TBaudRate::br921600, TDataWidth::dw8Bits, TStopBits::sb2Bits},
        ApplyCase{"9 data bits give 8 and 3 stop bits 2", {"COM1", 1200, 9, 3, "None"}, TCommPort(1),
                  TBaudRate::br1200, TDataWidth::dw8Bits, TStopBits::sb2Bits}),
    testsupport::LegendName{});

TEST_F(ComMainFormTest, ParityOfAnyOtherTextStaysAsItWas)
{
    std::vector<TParity> parities;
    // Matching is case-sensitive and any unknown text keeps the parity before it: the first "even"
    // leaves the initial None, "Even" sets Even, "" keeps Space, "ODD" keeps Odd and "Nonsense"
    // keeps None.
    for (const char* name : {"even", "Even", "even", "Space", "", "Mark", "Odd", "ODD", "None", "Nonsense"}) {
        form.Settings.PortSettings = {"COM1", 4800, 8, 1, name};
        form.ApplySettings();
        parities.push_back(form.ZylSerialPort1.Parity);
    }
    EXPECT_EQ(parities, (std::vector{TParity::pbNone, TParity::pbEven, TParity::pbEven, TParity::pbSpace,
                                     TParity::pbSpace, TParity::pbMark, TParity::pbOdd, TParity::pbOdd,
                                     TParity::pbNone, TParity::pbNone}));
}

TEST_F(ComMainFormTest, SettingsCommandClosesThePortBeforeTheDialog)
{
    testsupport::TempFolder folder;
    testsupport::WorkingDirectoryScope cwd(folder.path());
    // Run inside the temporary working directory, so whatever settings file the activation uses
    // lies in that folder.
    form.FormActivate();
    // Buttons set as after Open, so the test sees the command put them back to the closed state.
    controls.setPortButtons(false, true);  // as after "Open"
    // Pre-filled so the test can see the command clear it.
    controls.texts[Text::Edit3] = "$GPGGA";

    form.Button_SettingsClick();

    EXPECT_EQ(controls.dialogs, 1);
    EXPECT_TRUE(controls.openEnabled);
    EXPECT_FALSE(controls.closeEnabled);
    EXPECT_EQ(controls.text(Text::Edit3), "");
}

// The texts of a line show at the window's next text frame, but the clock update that the
// line triggers reads the GPS text that the line wrote: a "Bad data" that the window shows
// does not cost the full hour's update.
TEST_F(ComMainFormTest, FullHourRightAfterBadDataSetsTheClock)
{
    // Whole seconds with no fraction read as bad data.
    receive(rmcOf30June2024("125958"));  // whole seconds: Bad data
    ASSERT_EQ(controls.text(Text::Edit1), "Bad data");

    // 12:59:59.00 is shown as 13:00:00, one second on, and that full hour sets the clock once.
    receive(rmcOf30June2024("125959.00"));

    EXPECT_EQ(clock.records, std::vector{utcRecord(2024, 6, 30, 13, 0, 0)});
    EXPECT_EQ(controls.text(Text::Edit1), "30/06/2024  13:00:00 UTC");
    EXPECT_EQ(controls.text(Text::Edit2), "07/03/2016  09:05:03 Local");
}

// Lines faster than the display: each is handled whole, the hourly update at once, while the
// controls wait for the text frame and then take the last texts, each control once.
TEST_F(ComMainFormTest, LinesOfOneTextFrameShowTheirTextsOnceAfterTheClockUpdate)
{
    // Three lines and no flush, as when lines come faster than the display.
    for (const char* time : {"125958.00", "125959.00", "130000.00"})
        form.receiveLine(rmcOf30June2024(time));

    // Only the 12:59:59.00 line reaches the full hour; the 13:00:00.00 line adds no second update.
    EXPECT_EQ(clock.records, std::vector{utcRecord(2024, 6, 30, 13, 0, 0)});
    EXPECT_TRUE(controls.shown.empty()) << "a text showed before the frame";
    // One frame is asked for three lines.
    EXPECT_EQ(controls.textFrames, 1);

    form.flushTexts();
    const std::string computer = "07/03/2016  09:05:03 Local";
    // Each control appears once with the last line's texts: 13:00:00.00 is shown as 13:00:01.
    EXPECT_EQ(controls.shown, (std::vector<std::pair<Text, std::string>>{
                                  {Text::Edit2, computer},
                                  {Text::Edit3, rmcOf30June2024("130000.00")},
                                  {Text::Edit_Data, computer},
                                  {Text::Label1, "GPS date and time"},
                                  {Text::Edit1, "30/06/2024  13:00:01 UTC"},
                              }));
}

}  // namespace
