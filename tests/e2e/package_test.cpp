// The Debian package as packaging/build-package.sh builds it (a CTest fixture runs that
// first): what it holds and declares, checked with dpkg-deb, and the programs it installs,
// unpacked into a temporary root and started from there under the clock harness, with no
// library path of the build's.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/clock_harness.h"
#include "tests/support/clock_records.h"
#include "tests/support/edition_sentences.h"
#include "tests/support/pty.h"
#include "tests/support/pty_port_map.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;
namespace fs = std::filesystem;

// The one package in the fixture's build folder.
std::string packagePath()
{
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(SOLVANE_PACKAGE_DIR))
        if (entry.path().filename().string().starts_with("solvane_") && entry.path().extension() == ".deb")
            found.push_back(entry.path().string());
    if (found.size() != 1)
        throw std::runtime_error("expected one package in " + std::string(SOLVANE_PACKAGE_DIR));
    return found[0];
}

std::string run(const std::vector<std::string>& command)
{
    const auto output = testsupport::runCommand(command, {}, 60s);
    if (!output)
        throw std::runtime_error("failed: " + command[0] + " " + (command.size() > 1 ? command[1] : ""));
    return *output;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            result.push_back(line);
    return result;
}

// The value of `key` in a desktop entry's text (the first line "key=value").
std::string entryValue(const std::string& text, const std::string& key)
{
    for (const auto& line : lines(text))
        if (line.starts_with(key + "="))
            return line.substr(key.size() + 1);
    return {};
}

// The files of the package, as paths below the root ("/usr/bin/solvane"), with their mode
// and owner as dpkg-deb lists them ("-rwxr-xr-x root/root").
std::map<std::string, std::string> packageFiles()
{
    std::map<std::string, std::string> files;
    for (const auto& line : lines(run({"dpkg-deb", "--contents", packagePath()}))) {
        std::istringstream fields(line);
        std::string mode, owner, size, date, time, path;
        fields >> mode >> owner >> size >> date >> time >> path;
        if (path.starts_with("."))
            path.erase(0, 1);
        files[path] = mode + " " + owner;
    }
    return files;
}

TEST(DebianPackage, HoldsBothProgramsTheHelpViewerTheHelpFileMenuEntriesAndIconsUnderUsrOnly)
{
    const auto files = packageFiles();
    for (const char* path : {"/usr/bin/solvane", "/usr/bin/solvane-nl", "/usr/bin/solvane-help",
                             "/usr/libexec/solvane/solvane-start"})
        EXPECT_EQ(files.count(path) ? files.at(path) : "missing", "-rwxr-xr-x root/root") << path;
    for (const char* path : {"/usr/share/solvane/Solvane.chm", "/usr/share/applications/solvane.desktop",
                             "/usr/share/applications/solvane-nl.desktop",
                             "/usr/share/icons/hicolor/scalable/apps/solvane.svg",
                             "/usr/share/icons/hicolor/scalable/apps/solvane-nl.svg",
                             "/usr/share/icons/hicolor/48x48/apps/solvane.png",
                             "/usr/share/icons/hicolor/48x48/apps/solvane-nl.png", "/usr/share/doc/solvane/README.md",
                             "/usr/share/doc/solvane/copyright"})
        EXPECT_EQ(files.count(path) ? files.at(path) : "missing", "-rw-r--r-- root/root") << path;
    for (const auto& [path, mode] : files) {
        EXPECT_TRUE(path.starts_with("/usr/")) << path;
        EXPECT_THAT(path, testing::Not(testing::AnyOf(HasSubstr("gps-sim"), HasSubstr("interposer"),
                                                      HasSubstr("harness"), HasSubstr("_test"))))
            << "a tool of the tests went into the package";
    }
}

// The libraries a program names itself (not those they bring along), as the files the
// dynamic loader gives it.
std::vector<fs::path> neededLibraries(const std::string& program)
{
    std::set<std::string> needed;
    for (const auto& line : lines(run({"readelf", "--dynamic", program}))) {
        const auto open = line.find("Shared library: [");
        if (open != std::string::npos)
            needed.insert(line.substr(open + 17, line.find(']', open) - open - 17));
    }
    std::vector<fs::path> libraries;
    for (const auto& line : lines(run({"ldd", program}))) {
        std::istringstream words(line);
        std::string soname, arrow, path;
        if (words >> soname >> arrow >> path && arrow == "=>" && needed.count(soname))
            libraries.push_back(fs::canonical(path));
    }
    EXPECT_EQ(libraries.size(), needed.size()) << program;
    return libraries;
}

// The installed package a file belongs to. The package database may name the file by
// another path of the same file (/lib and /usr/lib are one folder), so files are compared
// as what they resolve to.
std::string owningPackage(const fs::path& file)
{
    const auto found = testsupport::runCommand({"dpkg", "--search", "*/" + file.filename().string()}, {}, 60s);
    for (const auto& line : lines(found.value_or(""))) {
        const auto colon = line.find(": ");
        if (colon == std::string::npos)
            continue;
        std::istringstream paths(line.substr(colon + 2));
        for (std::string path; std::getline(paths, path, ',');) {
            path.erase(0, path.find_first_not_of(' '));
            std::error_code error;
            if (fs::canonical(path, error) == file && !error)
                return line.substr(0, line.find_first_of(":,"));
        }
    }
    return {};
}

TEST(DebianPackage, ControlNamesTheMaintainerTheSectionAndTheLibrariesTheProgramsNeed)
{
    const std::string deb = packagePath();
    auto field = [&](const char* name) {
        std::string value = run({"dpkg-deb", "--field", deb, name});
        while (!value.empty() && value.back() == '\n')
            value.pop_back();
        return value;
    };
    EXPECT_EQ(field("Package"), "solvane");
    EXPECT_EQ(field("Version"), "1.0.1");
    EXPECT_EQ(field("Maintainer"), "Solvane developers <maintainers@solvane.invalid>");
    EXPECT_EQ(field("Section"), "utils");
    EXPECT_THAT(field("Description"), HasSubstr("GPS receiver"));

    // Every library the installed programs load belongs to a package the package depends on,
    // and so does Qt's window system plugin, which Qt loads by name at run time.
    const std::string depends = field("Depends");
    EXPECT_THAT(depends, HasSubstr("qt6-qpa-plugins"));
    testsupport::TempFolder root;
    run({"dpkg-deb", "--extract", deb, root.path()});
    std::set<std::string> owners;
    for (const char* program : {"/usr/bin/solvane", "/usr/bin/solvane-nl", "/usr/bin/solvane-help"}) {
        const std::string dynamic = run({"readelf", "--dynamic", root.path() + program});
        EXPECT_THAT(dynamic, testing::Not(testing::AnyOf(HasSubstr("RPATH"), HasSubstr("RUNPATH"))))
            << program << " looks for libraries outside the system's places";
        for (const auto& library : neededLibraries(root.path() + program)) {
            const std::string owner = owningPackage(library);
            EXPECT_FALSE(owner.empty()) << library << " belongs to no package";
            owners.insert(owner);
        }
    }
    EXPECT_THAT(owners, testing::IsSupersetOf({"libqt6widgets6", "libchm1", "libc6"}));
    for (const auto& owner : owners)
        EXPECT_THAT(depends, HasSubstr(owner + " ")) << owner;
}

// Debian's copyright file, in its machine-readable format, where Debian looks for it: the
// project's copyright and licence terms as LICENSE words them, and the licence of the
// recorded receiver logs in the source.
TEST(DebianPackage, CopyrightFileNamesTheLicencesOfTheProjectAndOfTheReceiverLogs)
{
    testsupport::TempFolder root;
    run({"dpkg-deb", "--extract", packagePath(), root.path()});
    const std::string text = testsupport::readBytes(root.path() + "/usr/share/doc/solvane/copyright");
    EXPECT_TRUE(text.starts_with("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        << text;
    EXPECT_THAT(text, HasSubstr("\nUpstream-Contact: Solvane developers <maintainers@solvane.invalid>\n"));
    EXPECT_THAT(text, HasSubstr("\n\nFiles: *\nCopyright: 2026, Solvane developers\nLicense: BSD-2-Clause\n"));
    EXPECT_THAT(text, HasSubstr("\n\nFiles: tests/data/nmea/*\nCopyright: 2005-2022 the GPSD project\n"
                                "License: BSD-2-Clause\n"));

    // The terms follow the licence's name, each line of LICENSE after its copyright line
    // indented by a blank, empty ones written " .".
    std::string terms = "\n\nLicense: BSD-2-Clause\n";
    std::istringstream in(testsupport::readBytes(SOLVANE_LICENSE_FILE));
    bool pastCopyright = false, started = false;
    for (std::string line; std::getline(in, line);) {
        if (pastCopyright && (started || !line.empty())) {
            terms += line.empty() ? " .\n" : " " + line + "\n";
            started = true;
        }
        pastCopyright = pastCopyright || line.starts_with("Copyright (c) 2026, Solvane developers");
    }
    ASSERT_TRUE(started) << "LICENSE has no terms after its copyright line";
    EXPECT_TRUE(text.ends_with(terms)) << text;
}

// No maintainer script at all: installing runs nothing, and so gives no program the right to
// set the clock.
TEST(DebianPackage, RunsNothingWhenInstalled)
{
    const std::string control = run({"sh", "-c", "dpkg-deb --ctrl-tarfile \"$0\" | tar -t", packagePath()});
    std::vector<std::string> members;
    for (auto line : lines(control))
        if (line != "./")
            members.push_back(line.starts_with("./") ? line.substr(2) : line);
    EXPECT_THAT(members, testing::UnorderedElementsAre("control", "md5sums"));
}

TEST(DebianPackage, MenuEntriesAreValidAndNameWhatThePackageInstalls)
{
    testsupport::TempFolder root;
    run({"dpkg-deb", "--extract", packagePath(), root.path()});
    for (const char* edition : {"solvane", "solvane-nl"}) {
        SCOPED_TRACE(edition);
        const std::string entry = root.path() + "/usr/share/applications/" + edition + ".desktop";
        EXPECT_EQ(testsupport::runCommand({"desktop-file-validate", entry}, {}, 30s), "");
        const std::string text = testsupport::readBytes(entry);
        EXPECT_EQ(entryValue(text, "Exec"), "/usr/libexec/solvane/solvane-start " + std::string(edition));
        EXPECT_TRUE(fs::exists(root.path() + "/usr/libexec/solvane/solvane-start"));
        const std::string icon = entryValue(text, "Icon");
        EXPECT_EQ(icon, edition);
        EXPECT_TRUE(fs::exists(root.path() + "/usr/share/icons/hicolor/scalable/apps/" + icon + ".svg"));
    }
}

// The package unpacked into a temporary root, with a receiver on a pseudo-terminal mapped
// under the port names both editions open by default. The programs run under the clock
// harness, with the library path emptied: they must find everything in the system's places.
class InstalledPackage : public testing::Test {
protected:
    InstalledPackage()
    {
        run({"dpkg-deb", "--extract", packagePath(), root.path()});
        map.map("vcom1", receiver.slavePath());
        map.map("COM1", receiver.slavePath());
    }

    testsupport::HarnessLaunch launch(const std::string& program, std::vector<std::pair<std::string, std::string>> environment)
    {
        environment.push_back({"LD_LIBRARY_PATH", ""});
        environment.push_back({"HOME", home.path()});
        environment.push_back({"TZ", "UTC"});
        return {.program = root.path() + program, .environment = environment, .workingDirectory = home.path()};
    }

    testsupport::TempFolder root;
    testsupport::TempFolder home;
    testsupport::TemporaryPortMap map;  // also the XDG_CONFIG_HOME the programs get
    testsupport::PseudoTerminal receiver;
};

// The shared libraries mapped into a process, by path, but the clock harness's interposer.
std::set<std::string> mappedLibraries(pid_t pid)
{
    std::set<std::string> libraries;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);) {
        const auto slash = line.find('/');
        if (slash == std::string::npos)
            continue;
        const std::string path = line.substr(slash);
        if (path.find(".so") != std::string::npos && path != testsupport::clockInterposerPath())
            libraries.insert(path);
    }
    return libraries;
}

// Started as its menu entry starts it: the window comes up on the display, in the user's
// Solvane folder (beside the port map), where the help file is at hand.
TEST_F(InstalledPackage, EnglishEditionStartsFromTheMenuInTheUsersFolderWithItsHelpFile)
{
    testsupport::VirtualDisplay display(home.path());
    ASSERT_FALSE(display.name().empty()) << display.output();
    auto menuEntry = launch("/usr/libexec/solvane/solvane-start", {{"DISPLAY", display.name()}, {"QT_QPA_PLATFORM", "xcb"}});
    menuEntry.arguments = {"solvane"};
    testsupport::HarnessedProgram program(menuEntry);
    ASSERT_TRUE(program.waitUntilStarted()) << program.output();

    const auto window =
        testsupport::runCommand({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Quillo Solvane$"},
                                {{"DISPLAY", display.name()}}, 60s);
    ASSERT_TRUE(window && !window->empty()) << "the window did not come up\n" << program.output();
    const std::string proc = "/proc/" + std::to_string(*program.programPid());
    const std::string userFolder = fs::path(map.folder()).parent_path().string();
    EXPECT_EQ(fs::read_symlink(proc + "/exe"), root.path() + "/usr/bin/solvane");
    EXPECT_EQ(fs::read_symlink(proc + "/cwd"), userFolder);
    EXPECT_EQ(fs::read_symlink(userFolder + "/Solvane.chm"), root.path() + "/usr/share/solvane/Solvane.chm");
    program.stop();
}

// The help viewer that the English edition starts from its own folder shows the installed help
// file on the display, within the limits it sets itself.
TEST_F(InstalledPackage, HelpViewerBesideTheProgramsShowsTheInstalledHelpFile)
{
    testsupport::VirtualDisplay display(home.path());
    ASSERT_FALSE(display.name().empty()) << display.output();
    testsupport::ChildProcess viewer(
        {root.path() + "/usr/bin/solvane-help", root.path() + "/usr/share/solvane/Solvane.chm"},
        home.path() + "/solvane-help.log",
        {{"DISPLAY", display.name()}, {"QT_QPA_PLATFORM", "xcb"}, {"LD_LIBRARY_PATH", ""}, {"HOME", home.path()}});

    const auto window =
        testsupport::runCommand({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Solvane Help"},
                                {{"DISPLAY", display.name()}}, 60s);
    ASSERT_TRUE(window && !window->empty()) << "the help window did not come up\n" << viewer.output();
    EXPECT_FALSE(viewer.ended()) << viewer.output();
}

// Headless, the Dutch edition opens COM1 by itself, and the full hour sets the clock (which
// the harness records instead).
TEST_F(InstalledPackage, DutchEditionStartsHeadlessOpensCom1AndSetsTheFullHour)
{
    testsupport::HarnessedProgram program(launch("/usr/bin/solvane-nl", {{"QT_QPA_PLATFORM", "offscreen"}}));
    ASSERT_TRUE(program.waitUntilStarted()) << program.output();
    const pid_t pid = *program.programPid();
    ASSERT_TRUE(testsupport::waitUntil([&] { return testsupport::holdsOpen(pid, receiver.slavePath()); }, 30s))
        << "COM1 was not opened\n" << program.output();
    for (const auto& library : mappedLibraries(pid))
        EXPECT_TRUE(library.starts_with("/usr/lib/") || library.starts_with("/lib/")) << library;

    using testsupport::Edition, testsupport::framedFor, testsupport::rmcOf30June2024;
    const std::string fullHour = framedFor(Edition::Dutch, rmcOf30June2024("125959.00"))
                                 + framedFor(Edition::Dutch, rmcOf30June2024("130000.00"));
    std::vector<testsupport::ClockSetting> settings;
    for (int round = 0; round < 5 && settings.empty(); ++round) {  // the open empties the line once
        ASSERT_TRUE(receiver.write(fullHour));
        settings = program.waitForClockSettings(1, 5s);
    }
    ASSERT_EQ(settings.size(), 1u) << program.output();
    EXPECT_EQ(settings[0].record(), testsupport::utcRecord(2024, 6, 30, 13, 0, 1));
    program.stop();
}

}  // namespace
