// Both editions' windows under the faults a receiver, a serial line and a settings folder
// bring: in-process, real widgets headless, the real serial components on pseudo-terminals.
// In each case the window keeps turning its event loop, its memory stays bounded, no
// sentence that arrives whole is lost, and the user sees one clear message where there is
// something to say.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QMetaObject>
#include <QWidget>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/qt/application.h"
#include "platform/qt/message_box.h"
#include "tests/support/edition_sentences.h"
#include "tests/support/fixed_local_time.h"
#include "tests/support/legend_name.h"
#include "tests/support/other_users.h"
#include "tests/support/private_mount_namespace.h"
#include "tests/support/pty.h"
#include "tests/support/pty_event_loop.h"
#include "tests/support/pty_port_map.h"
#include "tests/support/recording_clock.h"
#include "tests/support/temp_folder.h"
#include "tests/window_faults/edition_window.h"
#include "tests/window_faults/loop_watch.h"
#include "tests/window_faults/receiver_stream.h"

namespace {

using namespace std::chrono_literals;
using window_faults::Edition;
using platform::MessageBoxRequest;
using testing::HasSubstr;
using testsupport::rmcOf30June2024;

constexpr std::size_t kMiB = 1u << 20;
// Live heap a window may add while a stream goes on: the buffers of a line or a packet are
// a few kilobytes; hoarding what arrives would take tens of megabytes.
constexpr std::size_t kHeapCap = 16 * kMiB;
// Far longer than any pause a turning event loop makes between its 20 ms ticks.
constexpr auto kLongestPause = 3s;

MessageBoxRequest errorBox(const std::string& text)
{
    return {MessageBoxRequest::Icon::Error, platform::applicationTitle, text};
}

// Bytes of a fixed seed, of every value.
std::string junk(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

std::chrono::milliseconds cpuTimeUsed()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    using std::chrono::microseconds;
    using std::chrono::seconds;
    const auto total = seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                       + microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    return std::chrono::duration_cast<std::chrono::milliseconds>(total);
}

struct EditionCase {
    const char* legend;
    Edition edition;
};

void PrintTo(const EditionCase& c, std::ostream* os)
{
    testsupport::PrintLegend(c, os);
}

const auto kBothEditions = testing::Values(EditionCase{"English", Edition::English}, EditionCase{"Dutch", Edition::Dutch});

// One edition's window in a fresh working folder, with a receiver on a pseudo-terminal
// under the port names both editions open by default, a recording clock (bias 0, so the
// clock is set to the GPS time itself) with its log, and a recorder for the message boxes.
class WindowFault : public testing::Test {
protected:
    explicit WindowFault(Edition edition)
        : window(window_faults::makeEditionWindow(edition, app, clock, clockLog, localTime, map.directory()))
    {
        app.setMessageBoxSink([this](const MessageBoxRequest& box) { boxes.push_back(box); });
        plugIn();
    }

    ~WindowFault() override { window.reset(); }

    // A receiver, new or again, on the port.
    void plugIn()
    {
        receiver = std::make_unique<testsupport::PseudoTerminal>();
        map.map("vcom1", receiver->slavePath());
        map.map("COM1", receiver->slavePath());
    }

    // The last seconds of 12:00 and the first of 13:00: each edition sets the clock once,
    // to a moment of 13:00.
    std::string fullHour() const
    {
        return window->framed(rmcOf30June2024("125959.00")) + window->framed(rmcOf30June2024("130000.00"));
    }

    // Whether the clock was set `count` times, each to 13:00 of 30 June 2024, with one log
    // entry for each setting.
    testing::AssertionResult fullHoursSet(std::size_t count) const
    {
        if (clock.records.size() != count)
            return testing::AssertionFailure() << clock.records.size() << " clock settings, not " << count;
        if (clockLog.entries.size() != count)
            return testing::AssertionFailure()
                << clockLog.entries.size() << " log entries for " << count << " settings";
        for (const auto& r : clock.records)
            if (r.wYear != 2024 || r.wMonth != 6 || r.wDay != 30 || r.wHour != 13 || r.wMinute != 0)
                return testing::AssertionFailure() << "a setting of " << r.wYear << "-" << r.wMonth << "-" << r.wDay
                                                   << " " << r.wHour << ":" << r.wMinute;
        return testing::AssertionSuccess();
    }

    bool send(const std::string& bytes) { return window_faults::sendWhileEventsRun(*receiver, bytes); }

    // Sends the full hour and waits until the clock has been set `count` times in all.
    testing::AssertionResult fullHourArrives(std::size_t count)
    {
        if (!send(fullHour()))
            return testing::AssertionFailure() << "the receiver could not send";
        testsupport::runEventsUntil([&] { return clock.records.size() >= count; });
        testsupport::runEventsFor(50ms);  // nothing more comes
        return fullHoursSet(count);
    }

    // Whether an event posted now is handled within seconds.
    bool loopTurns()
    {
        bool handled = false;
        QMetaObject::invokeMethod(&window->widget(), [&] { handled = true; }, Qt::QueuedConnection);
        return testsupport::runEventsUntil([&] { return handled; }, kLongestPause);
    }

    std::string settingsFile() const { return folder.file(window->settingsFileName()); }

    platform::Application app;  // first: the Qt application the rest needs
    std::vector<MessageBoxRequest> boxes;
    testsupport::TemporaryPortMap map;
    std::unique_ptr<testsupport::PseudoTerminal> receiver;
    testsupport::TempFolder folder;
    testsupport::WorkingDirectoryScope workingDirectory{folder.path()};
    testsupport::RecordingClock clock;
    testsupport::RecordingClockLog clockLog;
    testsupport::FixedLocalTime localTime{{2024, 6, 30, 12, 59, 58, 0}};
    std::unique_ptr<window_faults::EditionWindow> window;
};

class EditionFault : public WindowFault, public testing::WithParamInterface<EditionCase> {
protected:
    EditionFault() : WindowFault(GetParam().edition) {}
};

TEST_P(EditionFault, UnpluggedReceiverIsReportedOnceAndTheWindowGoesQuiet)
{
    window->start();
    ASSERT_TRUE(window->openPort()) << (boxes.empty() ? "" : boxes.back().text);
    ASSERT_TRUE(fullHourArrives(1));
    const std::string lastReading = window->gpsText();

    receiver->closeMaster();
    ASSERT_TRUE(testsupport::runEventsUntil([&] { return !boxes.empty(); }));
    window_faults::LoopWatch watch;
    const auto cpuBefore = cpuTimeUsed();
    testsupport::runEventsFor(1s);

    EXPECT_EQ(boxes, std::vector{errorBox(window->lostLineMessage())});
    EXPECT_FALSE(window->portOpen());
    EXPECT_GE(watch.ticks(), 10) << "the event loop stopped turning";
    EXPECT_LT(cpuTimeUsed() - cpuBefore, 500ms) << "the window keeps working on a line that is gone";
    EXPECT_EQ(window->gpsText(), lastReading) << "the last reading stays";

    // Plugged in again, the next run takes sentences again.
    window->end();
    plugIn();
    window->start();
    ASSERT_TRUE(window->openPort());
    EXPECT_TRUE(fullHourArrives(2));
}

// Each of the two sentences stops in its middle for a while; meanwhile the window goes on
// with everything else, and once the rest comes each sentence counts, whole.
TEST_P(EditionFault, ReceiverStoppingMidLineLeavesTheWindowResponsiveAndTheLineWhole)
{
    window->start();
    ASSERT_TRUE(window->openPort());
    const std::string first = window->framed(rmcOf30June2024("125959.00"));
    const std::string second = window->framed(rmcOf30June2024("130000.00"));
    const std::vector<std::string> pieces = {first.substr(0, first.size() / 2),
                                             first.substr(first.size() / 2) + second.substr(0, second.size() / 2),
                                             second.substr(second.size() / 2)};

    for (const auto& piece : pieces) {
        ASSERT_TRUE(send(piece));
        window_faults::LoopWatch watch;
        testsupport::runEventsFor(600ms);
        EXPECT_GE(watch.ticks(), 5) << "the event loop waits for the line";
        EXPECT_TRUE(loopTurns());
    }
    testsupport::runEventsUntil([&] { return !clock.records.empty(); });
    EXPECT_TRUE(fullHoursSet(1));
    EXPECT_THAT(window->gpsText(), HasSubstr("13:00:0"));
    EXPECT_TRUE(boxes.empty());
}

// Garbage as fast as the line takes it, with the full hour in the middle of every megabyte:
// the event loop keeps turning, the heap stays flat, and no full hour is missed.
TEST_P(EditionFault, GarbageFloodMissesNoSentenceAndKeepsTheLoopTurning)
{
    window->start();
    ASSERT_TRUE(window->openPort());
    const std::string garbage = junk(kMiB, 2024);
    const std::string megabyte = garbage.substr(0, kMiB / 2) + fullHour() + garbage.substr(kMiB / 2);
    constexpr int kMegabytes = 8;

    window_faults::LoopWatch watch;
    ASSERT_TRUE(window_faults::streamWhileEventsRun(*receiver, megabyte, kMegabytes * megabyte.size(), 60s));
    testsupport::runEventsUntil([&] { return clock.records.size() >= kMegabytes; });

    EXPECT_TRUE(fullHoursSet(kMegabytes));
    EXPECT_LT(watch.longestGap(), kLongestPause);
    EXPECT_LT(watch.heapGrowth(), kHeapCap);
    EXPECT_TRUE(window->portOpen());
    EXPECT_TRUE(boxes.empty());
}

// 100 MB of one sentence that never ends: nothing of it is kept beyond the line or packet
// limit, the loop keeps turning, and the full hour that follows is taken as usual.
TEST_P(EditionFault, HundredMegabytesWithoutALineEndKeepMemoryBounded)
{
    window->start();
    ASSERT_TRUE(window->openPort());
    ASSERT_TRUE(send("$GPRMC,"));

    window_faults::LoopWatch watch;
    ASSERT_TRUE(window_faults::streamWhileEventsRun(*receiver, "0123456789,", 100 * 1000 * 1000, 90s));
    EXPECT_LT(watch.heapGrowth(), kHeapCap);
    EXPECT_LT(watch.longestGap(), kLongestPause);

    EXPECT_TRUE(fullHourArrives(1));
    EXPECT_TRUE(window->portOpen());
    EXPECT_TRUE(boxes.empty());
}

// The settings folder turns read-only while the window runs (a read-only mount, which stops
// root too): storing says so, the old file stays as it was, the window carries on, and once
// the folder is writable again storing works.
TEST_P(EditionFault, SettingsFolderTurningReadOnlyIsReportedAndLosesNothing)
{
    if (!testsupport::insidePrivateMountNamespace()) {
        const auto run = testsupport::rerunCurrentTestInPrivateMountNamespace();
        if (run.outcome == testsupport::NamespaceRun::Unavailable)
            GTEST_SKIP() << run.output;
        EXPECT_EQ(run.outcome, testsupport::NamespaceRun::Passed) << run.output;
        return;
    }
    const std::string settingsFolder = folder.file("settings");
    std::filesystem::create_directory(settingsFolder);
    testsupport::ScratchMount mount(settingsFolder);
    testsupport::WorkingDirectoryScope inside(settingsFolder);
    const std::string file = settingsFolder + "/" + window->settingsFileName();
    const std::string before = "; the user's own notes\r\n[Receiver]\r\nModel=bench unit\r\n";
    testsupport::writeBytes(file, before);
    window->start();
    ASSERT_TRUE(window->openPort());

    mount.setReadOnly(true);
    window->storeSettings();

    EXPECT_EQ(boxes, std::vector{errorBox(window->storeFailureMessage(file))});
    EXPECT_EQ(testsupport::readBytes(file), before);
    EXPECT_TRUE(window->widget().isVisible());
    ASSERT_TRUE(window->openPort());
    EXPECT_TRUE(fullHourArrives(1));

    mount.setReadOnly(false);
    boxes.clear();
    window->storeSettings();
    EXPECT_TRUE(boxes.empty());
    const std::string after = testsupport::readBytes(file);
    EXPECT_THAT(after, testing::StartsWith(before));
    EXPECT_THAT(after, HasSubstr("Port="));
}

// In a folder that others may write too, another user swaps the settings file for a link to a
// script of the user's while the window is open: storing (the Dutch edition's close) says it
// failed, the window stays, and the script stays as it was.
TEST_P(EditionFault, AnotherUsersLinkSwappedInForTheSettingsFileIsNotWrittenThrough)
{
    if (!testsupport::canActAsOtherUsers())
        GTEST_SKIP() << "needs root, to give a link another user as its owner";
    const std::string script = folder.file("the-users-script");
    const std::string text = "echo the user's own\n";
    testsupport::writeBytes(script, text);
    window->start();
    ASSERT_TRUE(window->openPort());

    std::filesystem::remove(settingsFile());
    ASSERT_EQ(::symlink(script.c_str(), settingsFile().c_str()), 0);
    ASSERT_EQ(::lchown(settingsFile().c_str(), testsupport::kAttackerUser, testsupport::kAttackerUser), 0);
    window->storeSettings();

    EXPECT_EQ(boxes, std::vector{errorBox(window->storeFailureMessage(settingsFile()))});
    EXPECT_TRUE(window->widget().isVisible());
    EXPECT_EQ(testsupport::readBytes(script), text);
    EXPECT_TRUE(std::filesystem::is_symlink(settingsFile()));
}

INSTANTIATE_TEST_SUITE_P(Windows, EditionFault, kBothEditions, testsupport::LegendName{});

// The settings file replaced between two runs, by a folder or by binary junk.
struct Replacement {
    const char* legend;
    Edition edition;
    bool byFolder;                          // otherwise by junk
    std::vector<std::string> boxesAtStart;  // what the next run says when it starts
    bool portOpens;
    std::vector<std::string> boxesOnStore;  // what storing the settings then says; {file}
                                            // stands for the settings file's path
};

void PrintTo(const Replacement& c, std::ostream* os)
{
    testsupport::PrintLegend(c, os);
}

class ReplacedSettingsFile : public WindowFault, public testing::WithParamInterface<Replacement> {
protected:
    ReplacedSettingsFile() : WindowFault(GetParam().edition) {}
};

TEST_P(ReplacedSettingsFile, NextRunSaysWhatItMustAndLosesNothing)
{
    const Replacement& c = GetParam();
    // The first run stores its settings.
    window->start();
    ASSERT_TRUE(window->openPort());
    ASSERT_TRUE(fullHourArrives(1));
    window->storeSettings();
    window->end();
    ASSERT_TRUE(boxes.empty());
    ASSERT_TRUE(std::filesystem::is_regular_file(settingsFile()));

    std::filesystem::remove(settingsFile());
    if (c.byFolder) {
        std::filesystem::create_directory(settingsFile());
        testsupport::writeBytes(settingsFile() + "/kept.txt", "the user's file");
    } else {
        testsupport::writeBytes(settingsFile(), "J" + junk(4096, 7));
    }

    // The next run.
    window->start();
    std::vector<MessageBoxRequest> expected;
    for (const auto& text : c.boxesAtStart)
        expected.push_back(errorBox(text));
    EXPECT_EQ(boxes, expected);
    EXPECT_EQ(window->openPort(), c.portOpens);
    if (c.portOpens) {
        EXPECT_TRUE(fullHourArrives(2));
    }
    EXPECT_TRUE(loopTurns());
    window->storeSettings();
    for (std::string text : c.boxesOnStore) {
        if (const auto at = text.find("{file}"); at != std::string::npos)
            text.replace(at, 6, settingsFile());
        expected.push_back(errorBox(text));
    }
    EXPECT_EQ(boxes, expected);
    window->end();

    if (c.byFolder) {
        EXPECT_EQ(testsupport::readBytes(settingsFile() + "/kept.txt"), "the user's file");
    } else {
        // What that run stored, the one after reads without a word.
        boxes.clear();
        window->start();
        EXPECT_TRUE(window->openPort());
        EXPECT_TRUE(boxes.empty());
    }
}

// The English edition reads a settings file it cannot read as no file (the defaults), and
// says so only when storing fails; the Dutch edition says so at once and leaves its port
// closed.
INSTANTIATE_TEST_SUITE_P(
    Windows, ReplacedSettingsFile,
    testing::Values(
        Replacement{"English, file became a folder", Edition::English, true, {}, true,
                    {"Unable to write to {file}."}},
        Replacement{"English, file became junk", Edition::English, false, {}, true, {}},
        Replacement{"Dutch, file became a folder", Edition::Dutch, true, {"Failed to load settings."}, false,
                    {"Failed to store settings."}},
        Replacement{"Dutch, file became junk", Edition::Dutch, false, {}, true, {}}),
    testsupport::LegendName{});

}  // namespace
