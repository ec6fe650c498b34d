#include "solvane-nl/com_main_form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "tests/solvane-nl/fake_main_form_controls.h"
#include "tests/solvane-nl/sentences.h"
#include "tests/support/clock_records.h"
#include "tests/support/fixed_local_time.h"
#include "tests/support/legend_name.h"
#include "tests/support/printers.h"
#include "tests/support/recording_clock.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_loop.h"
#include "tests/support/test_ports.h"
#include "timesync/convert_error.h"

#ifndef _WIN32
#include "tests/support/pty.h"
#endif

namespace {

using solvane_nl::TForm1;
using solvane_nl_test::FakeMainFormControls;
using solvane_nl_test::rmc;
using testsupport::utcRecord;
using timesync::ClockRecord;
using Text = solvane_nl::MainFormControls::Text;

constexpr char kComputerLocal[] = "07/03/2016  09:05:03 Local";

// The window's behaviour with its controls as a plain record, the computer's clock stopped at
// 7 March 2016, 09:05:03 local time and a recording system clock.
class Form1Behaviour : public testing::Test {
protected:
    // A packet as the packet component hands it over (the sentence and the "$G" behind it),
    // and the window's next text frame.
    void packet(const std::string& sentence)
    {
        form.ComDataPacket1Packet(sentence + "$G");
        form.flushTexts();
    }

    testsupport::TestLoop loop;
    testsupport::TestPorts ports;
    FakeMainFormControls controls;
    testsupport::RecordingClock clock;
    testsupport::RecordingClockLog clockLog;
    testsupport::FixedLocalTime localTime{{2016, 3, 7, 9, 5, 3, 250}};
    TForm1 form{controls, loop,
                {.clock = clock, .clockLog = clockLog, .localTime = localTime, .ports = ports.directory()}};
};

struct PacketCase {
    const char* legend;
    std::string sentence;
    int itemIndex = 1;
    std::int32_t bias = 0;
    bool refuse = false;
    std::string edit1;
    std::string editData;  // "previous" when the box keeps its text
    std::vector<ClockRecord> set = {};
    std::string edit2 = solvane_nl::kNotYetSynchronisedText;
};

void PrintTo(const PacketCase& c, std::ostream* os)
{
    testsupport::PrintLegend(c, os);
}

class PacketHandling : public Form1Behaviour, public testing::WithParamInterface<PacketCase> {};

TEST_P(PacketHandling, FillsTheBoxesAndSetsTheClockOnTheHour)
{
    const PacketCase& c = GetParam();
    controls.editData = "previous";
    controls.itemIndex = c.itemIndex;
    clock.bias = c.bias;
    clock.refuse = c.refuse;

    packet(c.sentence);

    EXPECT_EQ(controls.edit1, c.edit1);
    EXPECT_EQ(controls.editData, c.editData);
    EXPECT_EQ(clock.records, c.set);
    EXPECT_EQ(controls.edit2, c.edit2);
    // One log entry per setting, with the mode and, when refused, the system's reason.
    ASSERT_EQ(clockLog.entries.size(), c.set.size());
    for (std::size_t i = 0; i < c.set.size(); ++i) {
        EXPECT_EQ(clockLog.entries[i].utc, c.set[i]);
        EXPECT_EQ(clockLog.entries[i].utcMode, c.itemIndex == 0);
        EXPECT_EQ(clockLog.entries[i].refusal,
                  c.refuse ? std::make_error_code(std::errc::operation_not_permitted) : std::error_code());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Form1, PacketHandling,
    testing::Values(
        PacketCase{.legend = "good sentence shows GPS date and time beside the computer's",
                   .sentence = rmc("123519.00", "230394"),
                   .edit1 = "23/03/2094  12:35:19 UTC", .editData = kComputerLocal},
        PacketCase{.legend = "UTC mode names the mode after the computer's local digits",
                   .sentence = rmc("123519.00", "230394"), .itemIndex = 0,
                   .edit1 = "23/03/2094  12:35:19 UTC", .editData = "07/03/2016  09:05:03 UTC"},
        PacketCase{.legend = "time in whole seconds is good data",
                   .sentence = rmc("123519", "230394"),
                   .edit1 = "23/03/2094  12:35:19 UTC", .editData = kComputerLocal},
        PacketCase{.legend = "bad time shows Bad data and keeps the computer text",
                   .sentence = rmc("12a519.00", "230394"),
                   .edit1 = "Bad data", .editData = "previous"},
        PacketCase{.legend = "empty date field is bad data",
                   .sentence = "$GPRMC,140000.00,A,5213.025,N,00527.104,E,000.0,000.0,,001.1,W*6A\r\n",
                   .edit1 = "Bad data", .editData = "previous"},
        PacketCase{.legend = "last second of the hour does not trigger",
                   .sentence = rmc("135959.00", "070324"),
                   .edit1 = "07/03/2024  13:59:59 UTC", .editData = kComputerLocal},
        PacketCase{.legend = "full hour sets the clock one second later",
                   .sentence = rmc("140000.00", "070324"),
                   .edit1 = "07/03/2024  14:00:00 UTC", .editData = kComputerLocal,
                   .set = {utcRecord(2024, 3, 7, 14, 0, 1)}, .edit2 = kComputerLocal},
        PacketCase{.legend = "UTC mode adds the zone bias",
                   .sentence = rmc("000000.00", "010125"), .itemIndex = 0, .bias = -60,
                   .edit1 = "01/01/2025  00:00:00 UTC", .editData = "07/03/2016  09:05:03 UTC",
                   .set = {utcRecord(2024, 12, 31, 23, 0, 1)}, .edit2 = "07/03/2016  09:05:03 UTC"},
        PacketCase{.legend = "refused clock shows Update failed and keeps Edit2",
                   .sentence = rmc("140000.00", "070324"), .refuse = true,
                   .edit1 = "07/03/2024  14:00:00 UTC", .editData = "Update failed",
                   .set = {utcRecord(2024, 3, 7, 14, 0, 1)}}),
    testsupport::LegendName{});

TEST_F(Form1Behaviour, InvalidDateOnTheHourEscapesThePacketHandlerInTheUsersSeparators)
{
    TForm1 dutch{controls, loop,
                 {.clock = clock,
                  .clockLog = clockLog,
                  .localTime = localTime,
                  .separators = {.date = "-", .time = ":", .decimal = ","},
                  .ports = ports.directory()}};
    try {
        dutch.ComDataPacket1Packet(rmc("140000.00", "231394") + "$G");  // month 13
        ADD_FAILURE() << "no error";
    } catch (const timesync::ConvertError& error) {
        EXPECT_STREQ(error.what(), "''2094-13-23 14:0:0,0'' is not a valid date and time");
    }
    dutch.flushTexts();
    EXPECT_EQ(controls.edit1, "23/13/2094  14:00:00 UTC");
    EXPECT_TRUE(clock.records.empty());
    EXPECT_EQ(controls.edit2, solvane_nl::kNotYetSynchronisedText);
}

struct TypedCase {
    const char* legend;
    std::string edit1;
    bool updates;
};

void PrintTo(const TypedCase& c, std::ostream* os)
{
    testsupport::PrintLegend(c, os);
}

class Button1 : public Form1Behaviour, public testing::WithParamInterface<TypedCase> {};

// Only the length of Edit1 decides, counted in characters, whatever the user typed there.
TEST_P(Button1, UpdatesOnlyWhenEdit1HoldsMoreThanFifteenCharacters)
{
    packet(rmc("123459.00", "311216"));
    controls.edit1 = GetParam().edit1;
    controls.editData = "shown";

    form.Button1Click();

    if (GetParam().updates) {
        EXPECT_EQ(clock.records, std::vector{utcRecord(2016, 12, 31, 12, 35, 0)});
        EXPECT_EQ(controls.edit2, "shown");
    } else {
        EXPECT_TRUE(clock.records.empty());
        EXPECT_EQ(controls.edit2, solvane_nl::kNotYetSynchronisedText);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Form1, Button1,
    testing::Values(TypedCase{"fifteen characters", "123456789012345", false},
                    TypedCase{"sixteen characters", "1234567890123456", true},
                    TypedCase{"fifteen accented characters in thirty bytes",
                              "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
                              "\u00e9\u00e9",
                              false},
                    TypedCase{"Bad data", "Bad data", false}),
    testsupport::LegendName{});

// The texts of a packet show at the window's next text frame, but the clock update that the
// packet triggers reads the GPS text that the packet wrote: a "Bad data" that the window
// shows does not cost the full hour's update.
TEST_F(Form1Behaviour, FullHourRightAfterBadDataSetsTheClock)
{
    packet(rmc("13a959.00", "070324"));
    ASSERT_EQ(controls.edit1, "Bad data");

    packet(rmc("140000.00", "070324"));

    EXPECT_EQ(clock.records, std::vector{utcRecord(2024, 3, 7, 14, 0, 1)});
    EXPECT_EQ(controls.edit1, "07/03/2024  14:00:00 UTC");
    EXPECT_EQ(controls.edit2, kComputerLocal);
}

// Packets faster than the display: each is handled whole, the hourly update at once, while
// the boxes wait for the text frame and then take the last texts, each box once.
TEST_F(Form1Behaviour, PacketsOfOneTextFrameShowTheirTextsOnceAfterTheClockUpdate)
{
    for (const char* time : {"135959.00", "140000.00", "140001.00"})
        form.ComDataPacket1Packet(rmc(time, "070324") + "$G");

    EXPECT_EQ(clock.records, std::vector{utcRecord(2024, 3, 7, 14, 0, 1)});
    EXPECT_TRUE(controls.shown.empty()) << "a text showed before the frame";
    EXPECT_EQ(controls.textFrames, 1);

    form.flushTexts();
    EXPECT_EQ(controls.shown, (std::vector<std::pair<Text, std::string>>{
                                  {Text::Edit2, kComputerLocal},
                                  {Text::Edit1, "07/03/2024  14:00:01 UTC"},
                                  {Text::Edit_Data, kComputerLocal},
                              }));
}

TEST_F(Form1Behaviour, LastSecondOfTheYearSetsNewYear)
{
    packet(rmc("235959.00", "311216"));
    form.Button1Click();
    EXPECT_EQ(clock.records, std::vector{utcRecord(2017, 1, 1, 0, 0, 0)});
}

#ifndef _WIN32
// Linux only: Windows refuses to remove a folder that is a process's working directory.
// A working directory that is gone cannot be told: the settings file is then looked for in
// the working directory itself, where loading finds nothing and storing fails, rather than
// in the root folder.
TEST_F(Form1Behaviour, RemovedWorkingDirectoryNeverPutsTheSettingsFileIntoTheRootFolder)
{
    ASSERT_FALSE(std::filesystem::exists("/GPSclock.ini")) << "left over from elsewhere";
    testsupport::PseudoTerminal pty;
    ports.map("COM1", pty.slavePath());
    std::optional<testsupport::TempFolder> gone(std::in_place);
    testsupport::WorkingDirectoryScope cwd(gone->path());
    gone.reset();

    form.FormActivate();
    EXPECT_EQ(form.SettingsDir(), "");
    EXPECT_EQ(form.SettingsFile(), "GPSclock.ini");
    EXPECT_TRUE(form.ComPort.Connected());

    EXPECT_THROW(form.FormClose(), solvane_nl::ComPortError);
    EXPECT_FALSE(std::filesystem::exists("/GPSclock.ini"));
}
#endif

}  // namespace
