// The real program with more rights than the user who starts it: a copy with the capability
// to set the clock, as the README has the administrator give the installed one. Whoever may
// start it chooses its environment and command line; none of them may make it load code of
// their choosing. A fake window system plugin, which leaves a mark when it is loaded, stands
// in for such code, in each of the places the toolkit can be told to look.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <linux/capability.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/capability_marked_program.h"
#include "tests/support/child_process.h"
#include "tests/support/clock_harness.h"
#include "tests/support/legend_name.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string kBinaries = SOLVANE_BINARY_DIR;

// A folder that every user may enter, holding: bin/ for the copy; work/ (the working
// directory) and home/ for the program; marks/ for the fake plugin's marks; and the fake
// plugin in plugins/platforms/, platform-plugins/ and option-plugins/.
class MoreRights : public testing::Test {
protected:
    MoreRights()
    {
        fs::permissions(folder.path(), fs::perms(0755));
        for (const char* name : {"bin", "work", "home", "marks"})
            fs::create_directory(folder.file(name));
        for (const char* name : {"work", "home", "marks"})
            fs::permissions(folder.file(name), fs::perms::all);
        for (const char* name : {"plugins/platforms", "platform-plugins", "option-plugins"}) {
            fs::create_directories(folder.file(name));
            fs::copy_file(FAKE_PLATFORM_PLUGIN, folder.file(name) + "/libfakeplatform.so");
        }
    }

    // What every run gets: the display, a home, the marks folder, and the window systems to
    // try: the fake plugin's first (found only where the toolkit is told to look), then X.
    std::vector<std::pair<std::string, std::string>> baseEnvironment() const
    {
        return {{"DISPLAY", display.name()},
                {"QT_QPA_PLATFORM", "fake;xcb"},
                {"HOME", folder.file("home")},
                {"XDG_CONFIG_HOME", folder.file("home") + "/.config"},
                {"XDG_RUNTIME_DIR", folder.file("home") + "/runtime"},
                {"SOLVANE_PLUGIN_MARKS", folder.file("marks")},
                {"TZ", "UTC"},
                {"ASAN_OPTIONS", "detect_leaks=0"}};
    }

    // The marks left so far: the paths of the plugins loaded, "/" written as "_".
    std::set<std::string> marks() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.file("marks")))
            names.insert(entry.path().filename().string());
        return names;
    }

    bool mainWindowShown() const
    {
        return testsupport::runCommand({"xdotool", "search", "--onlyvisible", "--name", "^Quillo Solvane"},
                               {{"DISPLAY", display.name()}}, 10s)
            .has_value();
    }

    testsupport::TempFolder folder;
    testsupport::VirtualDisplay display{folder.path()};
};

// Without the right, the toolkit loads what it is told to: so the fake plugin is a real one,
// and its mark shows a load.
TEST_F(MoreRights, WithoutTheRightTheToolkitLoadsThePluginItIsToldOf)
{
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start: " << display.output();
    auto environment = baseEnvironment();
    environment.emplace_back("QT_QPA_PLATFORM_PLUGIN_PATH", folder.file("platform-plugins"));
    testsupport::HarnessedProgram program(
        {.program = kBinaries + "/solvane/solvane", .environment = environment, .workingDirectory = folder.file("work")});
    ASSERT_TRUE(program.waitUntilStarted()) << program.output();

    ASSERT_TRUE(testsupport::waitUntil([&] { return mainWindowShown(); }, 60s)) << program.output();
    EXPECT_THAT(marks(), testing::ElementsAre(testing::HasSubstr("_platform-plugins_libfakeplatform.so")));
    program.stop();
}

// A place where the toolkit may be told to look for plugins: an environment variable or a
// command-line option naming the folder that holds the fake plugin.
struct PluginPlace {
    const char* legend;
    const char* variable;  // nullptr: the option -platformpluginpath
    const char* folder;
};

void PrintTo(const PluginPlace& c, std::ostream* os)
{
    testsupport::PrintLegend(c, os);
}

class CapabilityMarkedCopy : public MoreRights, public testing::WithParamInterface<PluginPlace> {};

TEST_P(CapabilityMarkedCopy, LoadsNoPluginNamedByWhoeverStartsIt)
{
    if (!e2e::CapabilityMarkedProgram::available())
        GTEST_SKIP() << "mapping the ids of a user namespace for a capability-marked copy needs root";
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start: " << display.output();
    const PluginPlace& place = GetParam();
    std::vector<std::string> environment;
    for (const auto& [name, value] : baseEnvironment())
        environment.push_back(name + "=" + value);
    std::vector<std::string> arguments;
    if (place.variable != nullptr)
        environment.push_back(std::string(place.variable) + "=" + folder.file(place.folder));
    else
        arguments = {"-platformpluginpath", folder.file(place.folder)};

    e2e::CapabilityMarkedProgram program(kBinaries + "/solvane/solvane", folder.file("bin"), arguments, environment,
                                         folder.file("work"), folder.file("program.log"));
    const bool shown =
        testsupport::waitUntil([&] { return program.ended() || mainWindowShown(); }, 60s) && !program.ended();

    EXPECT_EQ(marks(), std::set<std::string>{}) << "plugins were loaded\n" << program.output();
    ASSERT_TRUE(shown) << "the window did not come up\n" << program.output();
    EXPECT_TRUE(e2e::startedInSecureExecution(program.pid())) << "the copy did not start in secure-execution mode";
    EXPECT_TRUE(e2e::holdsCapability(program.pid(), CAP_SYS_TIME));
    EXPECT_THAT(program.output(), testing::Not(testing::HasSubstr("Sanitizer")));
}

INSTANTIATE_TEST_SUITE_P(
    Places, CapabilityMarkedCopy,
    testing::Values(PluginPlace{"plugin folders in QT_PLUGIN_PATH", "QT_PLUGIN_PATH", "plugins"},
                    PluginPlace{"window system plugins in QT_QPA_PLATFORM_PLUGIN_PATH", "QT_QPA_PLATFORM_PLUGIN_PATH",
                                "platform-plugins"},
                    PluginPlace{"window system plugins in the option platformpluginpath", nullptr, "option-plugins"}),
    testsupport::LegendName{});

}  // namespace
