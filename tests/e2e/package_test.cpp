// The Debian package as packaging/build-package.sh builds it (a CTest fixture runs that
// first): what it holds and declares, checked with dpkg-deb and lintian, and the programs it
// installs, unpacked into a temporary root and started from there under the clock harness,
// with no library path of the build's, and with the right to set the clock. Its maintainer
// scripts run in package_scripts_test.cpp.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <linux/capability.h>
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

#include "tests/e2e/built_package.h"
#include "tests/e2e/capability_marked_program.h"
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
    for (const auto& line : lines(run({"dpkg-deb", "--contents", e2e::builtPackage()}))) {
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
    const std::string deb = e2e::builtPackage();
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
    run({"dpkg-deb", "--extract", e2e::builtPackage(), root.path()});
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

// The question about the right to set the clock and the scripts that carry out its answer
// (run for real in package_scripts_test.cpp): in the control archive with the permissions
// Debian wants, what they run among the dependencies, and nothing that lintian's checks of
// debconf questions, maintainer scripts and package relations find fault with.
TEST(DebianPackage, AsksAboutTheClockThroughDebconfWithScriptsLintianFindsNoFaultWith)
{
    const std::string deb = e2e::builtPackage();
    std::map<std::string, std::string> members;
    for (const auto& line : lines(run({"sh", "-c", "dpkg-deb --ctrl-tarfile \"$0\" | tar -tv", deb}))) {
        std::istringstream fields(line);
        std::string mode, owner, size, date, time, path;
        fields >> mode >> owner >> size >> date >> time >> path;
        if (path != "./")
            members[path.starts_with("./") ? path.substr(2) : path] = mode + " " + owner;
    }
    const std::string script = "-rwxr-xr-x root/root", text = "-rw-r--r-- root/root";
    EXPECT_EQ(members, (std::map<std::string, std::string>{{"control", text},
                                                           {"md5sums", text},
                                                           {"templates", text},
                                                           {"config", script},
                                                           {"postinst", script},
                                                           {"postrm", script}}));

    const std::string depends = run({"dpkg-deb", "--field", deb, "Depends"});
    for (const char* needed : {"debconf (>= 0.5) | debconf-2.0,", "adduser,", "libcap2-bin,"})
        EXPECT_THAT(depends, HasSubstr(needed));

    const auto findings = testsupport::runCommand(
        {"lintian", "--fail-on", "none", "--display-info", "--check-part",
         "debian/debconf,scripts,script/syntax,shell/non-posix/bash-centric,control-files,fields/package-relations,"
         "maintainer-scripts/adduser,maintainer-scripts/ancient-version,maintainer-scripts/diversion,"
         "maintainer-scripts/dpkg-statoverride,maintainer-scripts/empty,maintainer-scripts/generated,"
         "maintainer-scripts/killall,maintainer-scripts/mknod,maintainer-scripts/temporary-files",
         deb},
        {}, 300s);
    ASSERT_TRUE(findings.has_value()) << "lintian did not run";
    std::vector<std::string> tags;  // "W: solvane: tag [where]"; lintian says more on stderr
    for (const auto& line : lines(*findings))
        if (line.size() > 3 && line[1] == ':' && line[2] == ' ')
            tags.push_back(line);
    EXPECT_THAT(tags, testing::IsEmpty());
}

// Given the right to set the clock as a yes gives it (a file capability), the packaged programs
// start in secure-execution mode and load no plugin that whoever starts them names: not from
// QT_PLUGIN_PATH, QT_QPA_PLATFORM_PLUGIN_PATH or the option -platformpluginpath, all three
// naming folders that hold a fake window system plugin, which leaves a mark when loaded. Each
// runs as a copy marked inside a user namespace of its own (CapabilityMarkedProgram), where
// alone the right counts.
TEST(DebianPackage, ProgramsWithTheRightLoadNoPluginNamedByWhoeverStartsThem)
{
    if (!e2e::CapabilityMarkedProgram::available())
        GTEST_SKIP() << "mapping the ids of a user namespace for a capability-marked copy needs root";
    testsupport::TempFolder root;
    run({"dpkg-deb", "--extract", e2e::builtPackage(), root.path()});
    for (const char* edition : {"solvane", "solvane-nl"}) {
        SCOPED_TRACE(edition);
        // A folder every user may enter: bin/ for the copy, work/ and home/ for the program,
        // marks/ for the plugin's marks, and the plugin in the places named.
        testsupport::TempFolder folder;
        fs::permissions(folder.path(), fs::perms(0755));
        for (const char* name : {"bin", "work", "home", "marks"})
            fs::create_directory(folder.file(name));
        for (const char* name : {"work", "home", "marks"})
            fs::permissions(folder.file(name), fs::perms::all);
        for (const char* name : {"plugins/platforms", "platform-plugins"}) {
            fs::create_directories(folder.file(name));
            fs::copy_file(FAKE_PLATFORM_PLUGIN, folder.file(name) + "/libfakeplatform.so");
        }
        testsupport::VirtualDisplay display(folder.path());
        ASSERT_FALSE(display.name().empty()) << "Xvfb did not start: " << display.output();

        const std::string home = folder.file("home");
        e2e::CapabilityMarkedProgram program(
            root.path() + "/usr/bin/" + edition, folder.file("bin"),
            {"-platformpluginpath", folder.file("platform-plugins")},
            {"DISPLAY=" + display.name(), "QT_QPA_PLATFORM=fake;xcb", "QT_PLUGIN_PATH=" + folder.file("plugins"),
             "QT_QPA_PLATFORM_PLUGIN_PATH=" + folder.file("platform-plugins"), "HOME=" + home,
             "XDG_CONFIG_HOME=" + home + "/.config", "XDG_RUNTIME_DIR=" + home + "/runtime",
             "SOLVANE_PLUGIN_MARKS=" + folder.file("marks"), "TZ=UTC"},
            folder.file("work"), folder.file("program.log"));
        const auto windowShown = [&] {
            const std::string pid = std::to_string(program.pid());
            return testsupport::runCommand({"xdotool", "search", "--onlyvisible", "--pid", pid},
                                           {{"DISPLAY", display.name()}}, 10s)
                .has_value();
        };
        const bool shown =
            testsupport::waitUntil([&] { return program.ended() || windowShown(); }, 60s) && !program.ended();

        EXPECT_TRUE(fs::is_empty(folder.file("marks"))) << "plugins were loaded\n" << program.output();
        ASSERT_TRUE(shown) << "no window came up\n" << program.output();
        EXPECT_TRUE(e2e::startedInSecureExecution(program.pid())) << "not started in secure-execution mode";
        EXPECT_TRUE(e2e::holdsCapability(program.pid(), CAP_SYS_TIME));
    }
}

TEST(DebianPackage, MenuEntriesAreValidAndNameWhatThePackageInstalls)
{
    testsupport::TempFolder root;
    run({"dpkg-deb", "--extract", e2e::builtPackage(), root.path()});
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
        run({"dpkg-deb", "--extract", e2e::builtPackage(), root.path()});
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
