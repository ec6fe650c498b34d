#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/file_store.h"
#include "tests/solvane-nl/qt/main_window_fixture.h"
#include "tests/solvane-nl/sentences.h"
#include "tests/support/clock_records.h"
#include "tests/support/legend_name.h"
#include "tests/support/pty_replay.h"
#include "tests/support/printers.h"

namespace {

using namespace std::chrono_literals;
using platform::MessageBoxRequest;
using solvane_nl_test::MainWindowTest;
using solvane_nl_test::gga;
using solvane_nl_test::rmc;

constexpr char kTitle[] = "TComPort ver. 2.10 example";
constexpr char kFirstWrite[] =
    "[ComPort]\r\nPort=COM1\r\nBaudRate=4800\r\nStopBits=1\r\nDataBits=8\r\nParity=None\r\nFlowControl=None\r\n";

MessageBoxRequest errorBox(const std::string& text)
{
    return {MessageBoxRequest::Icon::Error, kTitle, text};
}

TEST_F(MainWindowTest, FirstStartOpensCom1At4800Baud8N1AndTheFirstCloseWritesTheSixKeys)
{
    start();

    EXPECT_EQ(form().SettingsDir(), std::filesystem::current_path().string());
    ASSERT_TRUE(form().ComPort.Connected());
    EXPECT_EQ(buttonOpenCaption(), "Close");
    const auto line = testsupport::openLineSettings(pty->slavePath());
    ASSERT_TRUE(line.has_value());
    // A pseudo-terminal always reads 8 data bits without parity enable; the rest is ours.
    EXPECT_EQ(line->c_ospeed, 4800u);
    EXPECT_EQ(line->c_cflag & (PARODD | CMSPAR | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(line->c_iflag & (IXON | IXOFF), 0u);
    EXPECT_FALSE(std::filesystem::exists(settingsFile())) << "nothing is written before the close";

    EXPECT_TRUE(window->close());
    EXPECT_EQ(testsupport::readBytes(settingsFile()), kFirstWrite);
    EXPECT_TRUE(recorder.boxes.empty());
}

TEST_F(MainWindowTest, ReceivedSentencesFillTheBoxesAndTheFullHourSetsTheClock)
{
    start();
    // The lamp must be lit when the port signals data, however short the signal.
    std::vector<bool> lampWhenSignalled;
    auto& port = form().ComPort;
    port.OnRxSignal = [&, forward = port.OnRxSignal](bool lit) {
        forward(lit);
        lampWhenSignalled.push_back(window->comLed6().isLit());
    };

    ASSERT_TRUE(send(gga("135959.00") + rmc("135959.00", "070324") + gga("140000.00")));
    ASSERT_TRUE(waitForEdit1("07/03/2024  13:59:59 UTC"));
    EXPECT_EQ(text("Edit_Data"), "07/03/2016  09:05:03 Local");
    EXPECT_TRUE(clock.records.empty());
    EXPECT_EQ(text("Edit2"), "Nog niet gesynchroniseerd");

    localTime.moment.second = 4;
    ASSERT_TRUE(send(rmc("140000.00", "070324") + gga("140001.00")));
    ASSERT_TRUE(waitForEdit1("07/03/2024  14:00:00 UTC"));
    EXPECT_EQ(clock.records, std::vector{testsupport::utcRecord(2024, 3, 7, 14, 0, 1)});
    EXPECT_EQ(text("Edit2"), "07/03/2016  09:05:04 Local");

    ASSERT_FALSE(lampWhenSignalled.empty());
    EXPECT_TRUE(lampWhenSignalled.front());
    // The silent line leaves the lamp dark, with no timer running.
    EXPECT_TRUE(testsupport::runEventsUntil(
        [&] { return !window->comLed6().isLit() && !window->comLed6().isHolding(); }));
    EXPECT_TRUE(recorder.boxes.empty());
}

// A stream faster than the display: every packet is handled, the hourly update among them
// at once, but Edit1 takes its text once a frame, the last packet's, not once a packet.
TEST_F(MainWindowTest, BurstOfPacketsIsHandledWholeAndShownOncePerFrame)
{
    start();
    int edit1Changes = 0;
    QObject::connect(control<QLineEdit>("Edit1"), &QLineEdit::textChanged, [&] { ++edit1Changes; });

    // A minute of receiver bursts, 13:59:30 to 14:00:29, in one write; the last GGA's packet
    // stays open.
    constexpr int kBursts = 60;
    std::string stream;
    for (int index = 0; index < kBursts; ++index) {
        const int minute = 59 + (30 + index) / 60;
        const int second = (30 + index) % 60;
        char time[16];
        std::snprintf(time, sizeof time, "%02d%02d%02d.00", 13 + minute / 60, minute % 60, second);
        stream += rmc(time, "070324") + gga(time);
    }
    ASSERT_TRUE(send(stream));
    ASSERT_TRUE(waitForEdit1("07/03/2024  14:00:29 UTC"));
    testsupport::runEventsFor(50ms);  // a frame or two more shows nothing new

    EXPECT_EQ(clock.records, std::vector{testsupport::utcRecord(2024, 3, 7, 14, 0, 1)});
    EXPECT_EQ(text("Edit1"), "07/03/2024  14:00:29 UTC");
    EXPECT_LT(edit1Changes, kBursts / 5) << "Edit1 took a text per packet";
}

// The hourly update of a sentence whose date cannot be encoded fails inside the packet
// handler; the user sees no box, and the following sentences are handled as usual.
TEST_F(MainWindowTest, FailedHourlyUpdateCostsItsPacketOnly)
{
    start();
    ASSERT_TRUE(send(rmc("140000.00", "231394") + gga("140000.00")));  // month 13
    ASSERT_TRUE(waitForEdit1("23/13/2094  14:00:00 UTC"));
    ASSERT_TRUE(send(rmc("140001.00", "070324") + gga("140001.00")));
    EXPECT_TRUE(waitForEdit1("07/03/2024  14:00:01 UTC"));
    EXPECT_TRUE(clock.records.empty());
    EXPECT_TRUE(recorder.boxes.empty());
}

// Before the first sentence GpsTime holds no date; sixteen characters typed into Edit1 let
// the update run, and the date that does not encode is shown in the user's separators.
TEST_F(MainWindowTest, SynchroniseerWithoutASentenceShowsTheInvalidDateInTheErrorBox)
{
    separators = {"-", ".", ","};
    start();
    control<QLineEdit>("Edit1")->setText("typed by the user");

    control<QPushButton>("Button1")->click();

    EXPECT_EQ(recorder.boxes, std::vector{errorBox("''0-0-0 0.0.0,0'' is not a valid date and time.")});
    EXPECT_TRUE(clock.records.empty());
    EXPECT_EQ(text("Edit2"), "Nog niet gesynchroniseerd");
}

struct StartFailure {
    const char* legend;
    std::function<void(const testsupport::TempFolder&)> prepare;
    std::string box;
};

void PrintTo(const StartFailure& c, std::ostream* os)
{
    testsupport::PrintLegend(c, os);
}

class Form1StartFailure : public MainWindowTest, public testing::WithParamInterface<StartFailure> {};

TEST_P(Form1StartFailure, ShowsOneErrorBoxAndRunsOnWithThePortClosed)
{
    GetParam().prepare(folder);
    start();
    testsupport::runEventsFor(50ms);

    EXPECT_EQ(recorder.boxes, std::vector{errorBox(GetParam().box)});
    EXPECT_FALSE(form().ComPort.Connected());
    EXPECT_EQ(testsupport::openDescriptorOf(pty->slavePath()), -1);
    EXPECT_EQ(buttonOpenCaption(), "Open");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(text("Edit1"), "");
    EXPECT_EQ(text("Edit_Data"), "");
    EXPECT_EQ(text("Edit2"), "Nog niet gesynchroniseerd");
}

INSTANTIATE_TEST_SUITE_P(
    Form1, Form1StartFailure,
    testing::Values(
        StartFailure{"settings file is a folder",
                     [](const testsupport::TempFolder& f) { std::filesystem::create_directory(f.file("GPSclock.ini")); },
                     "Failed to load settings."},
        StartFailure{"port that does not exist",
                     [](const testsupport::TempFolder& f) {
                         testsupport::writeBytes(f.file("GPSclock.ini"), "[ComPort]\r\nPort=COM5\r\n");
                     },
                     "Unable to open com port (win error code: 2)"},
        StartFailure{"empty port name",
                     [](const testsupport::TempFolder& f) {
                         testsupport::writeBytes(f.file("GPSclock.ini"), "[ComPort]\r\nPort=\r\n");
                     },
                     "Unable to open com port (win error code: 2)"}),
    testsupport::LegendName{});

// Root may write anywhere, so the store is made to fail by a folder where the file should be.
TEST_F(MainWindowTest, FailedStoreKeepsTheWindowOpenAndEveryCloseTriesAgain)
{
    start();
    std::filesystem::create_directory(settingsFile());

    EXPECT_FALSE(window->close());
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(form().ComPort.Connected());
    EXPECT_EQ(recorder.boxes, std::vector(2, errorBox("Failed to store settings.")));

    std::filesystem::remove(settingsFile());
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(testsupport::readBytes(settingsFile()), kFirstWrite);
}

TEST_F(MainWindowTest, StoreInARemovedWorkingDirectoryFailsAndKeepsTheWindowOpen)
{
    const std::string elsewhere = folder.file("elsewhere");
    std::filesystem::create_directory(elsewhere);
    testsupport::WorkingDirectoryScope inside(elsewhere);
    start();
    std::filesystem::remove(elsewhere);

    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(recorder.boxes, std::vector{errorBox("Failed to store settings.")});
}

TEST_F(MainWindowTest, FailedStoreLosesNothingFromTheSettingsFile)
{
    const std::string before = "; kept\r\n[Other]\r\nKey=Value\r\n[ComPort]\r\nPort=COM1\r\nBaudRate=9600\r\n";
    testsupport::writeBytes(settingsFile(), before);
    start();
    platform::setReplaceFileHookForTesting([](const std::string&) { return ENOSPC; });

    EXPECT_FALSE(window->close());
    platform::setReplaceFileHookForTesting(nullptr);
    EXPECT_EQ(testsupport::readBytes(settingsFile()), before);
    EXPECT_EQ(recorder.boxes, std::vector{errorBox("Failed to store settings.")});
}

TEST_F(MainWindowTest, ClosingWithThePortOpenEndsWithoutAnErrorBox)
{
    start();
    ASSERT_TRUE(form().ComPort.Connected());
    EXPECT_TRUE(window->close());
    window.reset();  // the program's end takes the window and its port down
    testsupport::runEventsFor(20ms);

    EXPECT_TRUE(recorder.boxes.empty());
    EXPECT_EQ(testsupport::openDescriptorOf(pty->slavePath()), -1);
}

TEST_F(MainWindowTest, UnpluggedReceiverClosesThePortAndIsReportedOnce)
{
    start();
    pty->closeMaster();

    ASSERT_TRUE(testsupport::runEventsUntil([&] { return !recorder.boxes.empty(); }));
    testsupport::runEventsFor(50ms);
    EXPECT_EQ(recorder.boxes, std::vector{errorBox("ReadFile function failed (win error code: 5)")});
    EXPECT_FALSE(form().ComPort.Connected());
    EXPECT_EQ(buttonOpenCaption(), "Open");
    EXPECT_FALSE(window->comLed6().isLit());
}

// Settings files and received bytes of any kind leave the window working: a settings file of
// noise starts with the created settings, and noise and recorded receiver output on the line
// do not keep a good sentence from being shown afterwards.
TEST_F(MainWindowTest, NoiseInTheSettingsFileAndOnTheLineKeepsTheWindowWorking)
{
    std::string noise;
    for (int i = 0; i < 4096; ++i)
        noise += static_cast<char>((i * 7919 + 13) % 256);
    testsupport::writeBytes(settingsFile(), noise + "\r\n[comport]\r\nBaudRate=\xff\xfe\r\nParity=\r\n");
    start();
    ASSERT_TRUE(form().ComPort.Connected());
    EXPECT_EQ(form().ComPort.Settings().Port, "COM1");

    ASSERT_TRUE(send(noise));
    ASSERT_TRUE(send(testsupport::recordedLog("ac12_binary.log")));
    ASSERT_TRUE(send(std::string(3000, '$') + "$GPRMC," + std::string(2000, ',') + "\r\n"));
    ASSERT_TRUE(send(rmc("101500.00", "010624") + gga("101500.00")));
    EXPECT_TRUE(waitForEdit1("01/06/2024  10:15:00 UTC"));
    EXPECT_TRUE(recorder.boxes.empty());
    EXPECT_TRUE(window->close());
}

}  // namespace
