// The titles of the real programs' windows as a window manager reads them (_NET_WM_NAME, and
// _NET_WM_ICON_NAME for a task bar's button), on a virtual display, each program under the
// clock harness in a working folder of its own.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/clock_harness.h"
#include "tests/support/pty_port_map.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace std::chrono_literals;

const std::string kBinaries = SOLVANE_BINARY_DIR;
const std::string kApplicationTitle = "TComPort ver. 2.10 example";

class WindowTitles : public testing::Test {
protected:
    void start(const std::string& program)
    {
        ASSERT_FALSE(display.name().empty()) << "Xvfb did not start: " << display.output();
        harnessed.emplace(testsupport::HarnessLaunch{
            .program = kBinaries + program,
            .environment = {{"DISPLAY", display.name()}, {"QT_QPA_PLATFORM", "xcb"}, {"ASAN_OPTIONS", "detect_leaks=0"}},
            .workingDirectory = folder.path(),
        });
        ASSERT_TRUE(harnessed->waitUntilStarted()) << harnessed->output();
    }

    std::optional<std::string> x(const std::string& tool, const std::vector<std::string>& arguments)
    {
        std::vector<std::string> command = {tool};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return testsupport::runCommand(command, {{"DISPLAY", display.name()}}, 60s);
    }

    // The first shown window whose title matches `pattern` (a regular expression); empty
    // when none comes up within a minute.
    std::string window(const std::string& pattern)
    {
        const auto found = x("xdotool", {"search", "--sync", "--onlyvisible", "--name", pattern});
        return found ? found->substr(0, found->find('\n')) : std::string();
    }

    // A text property of a window as xprop shows it: `NAME = "text"`; nullopt without one.
    std::optional<std::string> text(const std::string& window, const std::string& property)
    {
        const auto shown = x("xprop", {"-notype", "-id", window, property});
        if (!shown)
            return std::nullopt;
        const auto first = shown->find('"');
        const auto last = shown->rfind('"');
        if (first == std::string::npos || last == first)
            return std::nullopt;
        return shown->substr(first + 1, last - first - 1);
    }

    // Clicks at a place of a window's client area.
    bool click(const std::string& window, int x, int y)
    {
        return this->x("xdotool", {"mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"})
            .has_value();
    }

    testsupport::TempFolder folder;
    testsupport::TemporaryPortMap map;
    testsupport::VirtualDisplay display{folder.path()};
    std::optional<testsupport::HarnessedProgram> harnessed;
};

TEST_F(WindowTitles, EnglishMainWindowAndComportDialogShowTheirCaptionsAlone)
{
    start("/solvane/solvane");
    const std::string main = window("^Quillo Solvane");
    ASSERT_FALSE(main.empty()) << harnessed->output();
    EXPECT_EQ(text(main, "_NET_WM_NAME"), "Quillo Solvane");
    EXPECT_EQ(text(main, "_NET_WM_ICON_NAME"), kApplicationTitle);

    // Settings > Comport, in the menu bar above the client area (no window manager, no frame).
    const auto geometry = x("xdotool", {"getwindowgeometry", "--shell", main});
    ASSERT_TRUE(geometry);
    const int menuBar = testsupport::shellValue(*geometry, "HEIGHT") - 227;
    ASSERT_GT(menuBar, 0) << *geometry;
    std::string dialog;
    for (int attempt = 0; attempt < 5 && dialog.empty(); ++attempt) {
        ASSERT_TRUE(click(main, 30, menuBar / 2));
        ASSERT_TRUE(click(main, 40, menuBar + 12));
        const auto found = x("xdotool", {"search", "--onlyvisible", "--name", "^Comport"});
        dialog = found ? found->substr(0, found->find('\n')) : std::string();
    }
    ASSERT_FALSE(dialog.empty()) << "the Comport dialog did not open\n" << harnessed->output();
    EXPECT_EQ(text(dialog, "_NET_WM_NAME"), "Comport");
    harnessed->stop();
}

// COM1, where the Dutch edition opens its port at start, is no serial line here, so an error
// box greets the user; it keeps the application's title as its own.
TEST_F(WindowTitles, DutchMainWindowConfigDialogAndErrorBoxShowTheirCaptionsAlone)
{
    map.map("COM1", "/dev/null");
    start("/solvane-nl/solvane-nl");
    const std::string box = window("^" + kApplicationTitle);
    ASSERT_FALSE(box.empty()) << harnessed->output();
    EXPECT_EQ(text(box, "_NET_WM_NAME"), kApplicationTitle);
    ASSERT_TRUE(x("xdotool", {"windowfocus", "--sync", box}));
    ASSERT_TRUE(x("xdotool", {"key", "Return"}));  // its OK button

    const std::string main = window("^Solvane");
    ASSERT_FALSE(main.empty()) << harnessed->output();
    EXPECT_EQ(text(main, "_NET_WM_NAME"), "Solvane");
    EXPECT_EQ(text(main, "_NET_WM_ICON_NAME"), kApplicationTitle);

    // "Config" at the middle of its button (424, 15; 75 x 25), once the error box is gone.
    std::string dialog;
    for (int attempt = 0; attempt < 5 && dialog.empty(); ++attempt) {
        ASSERT_TRUE(click(main, 461, 27));
        const auto found = x("xdotool", {"search", "--onlyvisible", "--name", "^Config"});
        dialog = found ? found->substr(0, found->find('\n')) : std::string();
    }
    ASSERT_FALSE(dialog.empty()) << "the Config dialog did not open\n" << harnessed->output();
    EXPECT_EQ(text(dialog, "_NET_WM_NAME"), "Config");
    harnessed->stop();
}

}  // namespace
