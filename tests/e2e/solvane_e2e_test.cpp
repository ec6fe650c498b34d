// The real solvane program, end to end: started inside the clock harness on a virtual display,
// with gps-sim as its receiver on a pseudo-terminal, its "Open" button pressed through the
// X server like a user's click.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/clock_harness.h"
#include "tests/support/clock_records.h"
#include "tests/support/pty_port_map.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using Environment = std::vector<std::pair<std::string, std::string>>;

const std::string kBinaries = SOLVANE_BINARY_DIR;

// The last seconds of an hour, over and over: whenever the port opens, the sentence of
// 12:59:59 comes within a few bursts.
constexpr const char* kLastSecondsLog =
    "$GPRMC,125957.00,A,5230.1234,N,00454.5678,E,0.0,0.0,300624,,,A*00\n"
    "$GPRMC,125958.00,A,5230.1234,N,00454.5678,E,0.0,0.0,300624,,,A*00\n"
    "$GPRMC,125959.00,A,5230.1234,N,00454.5678,E,0.0,0.0,300624,,,A*00\n";

TEST(SolvaneEndToEnd, HourlyTriggerOfTheRealProgramSetsTheFullHour)
{
    testsupport::TempFolder folder;      // the program's working folder: no settings file yet
    testsupport::TemporaryPortMap ports;  // the port map that gps-sim and the program share
    testsupport::VirtualDisplay display(folder.path());
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start: " << display.output();
    const Environment onDisplay = {{"DISPLAY", display.name()}};

    testsupport::writeBytes(folder.file("last-seconds.log"), kLastSecondsLog);
    // The default port setting opens the device "vcom1".
    testsupport::ChildProcess receiver({kBinaries + "/tools/gps-sim/gps-sim", "--name", "vcom1", "--replay",
                                folder.file("last-seconds.log"), "--loop", "--interval", "0.2"},
                               folder.file("gps-sim.log"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return std::filesystem::is_symlink(ports.folder() + "/vcom1"); }, 30s))
        << receiver.output();

    testsupport::HarnessedProgram program({
        .program = kBinaries + "/solvane/solvane",
        .environment = {{"DISPLAY", display.name()},
                        {"QT_QPA_PLATFORM", "xcb"},
                        {"TZ", "UTC"},
                        {"ASAN_OPTIONS", "detect_leaks=0"}},
        .workingDirectory = folder.path(),
    });
    ASSERT_TRUE(program.waitUntilStarted()) << program.output();

    // The main window, once shown; then "Open", at its place in the client area below the
    // menu bar (the window has no frame without a window manager).
    const auto found = testsupport::runCommand(
        {"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Quillo Solvane"}, onDisplay, 60s);
    ASSERT_TRUE(found && !found->empty()) << program.output();
    const std::string window = found->substr(0, found->find('\n'));
    const auto geometry = testsupport::runCommand({"xdotool", "getwindowgeometry", "--shell", window}, onDisplay, 30s);
    ASSERT_TRUE(geometry) << program.output();
    const int height = testsupport::shellValue(*geometry, "HEIGHT");
    ASSERT_GE(height, 227) << *geometry;
    const int menuBar = height - 227;
    const std::string x = std::to_string(15 + 75 / 2);
    const std::string openY = std::to_string(menuBar + 143 + 8 + 25 / 2);
    const std::string closeY = std::to_string(menuBar + 143 + 39 + 25 / 2);
    auto click = [&](const std::string& y) {
        return testsupport::runCommand({"xdotool", "mousemove", "--window", window, x, y, "click", "1"}, onDisplay, 30s)
            .has_value();
    };
    ASSERT_TRUE(testsupport::runCommand({"xdotool", "windowfocus", "--sync", window}, onDisplay, 30s));
    // The first activation loads the settings; an "Open" before it would open no port. So
    // should nothing arrive, press "Close" and "Open" once more.
    std::vector<testsupport::ClockSetting> settings;
    for (int attempt = 0; attempt < 6 && settings.empty(); ++attempt) {
        ASSERT_TRUE(click(closeY));
        ASSERT_TRUE(click(openY));
        settings = program.waitForClockSettings(1, 10s);
    }

    ASSERT_FALSE(settings.empty()) << program.output() << receiver.output();
    EXPECT_EQ(settings[0].call, "clock_settime");
    ASSERT_TRUE(settings[0].record()) << settings[0].detail;
    EXPECT_EQ(*settings[0].record(), testsupport::utcRecord(2024, 6, 30, 13, 0, 0));
    for (const auto& setting : settings)
        EXPECT_EQ(setting.record(), settings[0].record()) << "only full hours are set";
    program.stop();
}

}  // namespace
