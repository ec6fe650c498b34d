// The Debian package's question about the right to set the clock, and the maintainer scripts
// that carry out the answer, run for real: dpkg installs, upgrades, reconfigures and purges
// the package with debconf answering, in a stage that starts as a copy of this machine and
// changes nothing of it (see DebianStage). After each step the tests look at what an
// administrator would: the group, the programs' owner and mode, getcap, dpkg-statoverride.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/built_package.h"
#include "tests/e2e/debian_stage.h"

namespace {

using testing::HasSubstr;

// One program as an administrator sees it.
struct ProgramState {
    std::string ownerAndMode;  // "root:solvane 750", or "missing"
    std::string capability;    // as getcap shows it ("cap_sys_time=ep"), or empty
    std::string override;      // as dpkg-statoverride lists it, without the path, or empty
    bool operator==(const ProgramState&) const = default;
};

void PrintTo(const ProgramState& state, std::ostream* os)
{
    *os << "{" << state.ownerAndMode << ", capability \"" << state.capability << "\", override \""
        << state.override << "\"}";
}

// With the right: only root and the group may run it, and it may set the clock.
const ProgramState kAllowed{"root:solvane 750", "cap_sys_time=ep", "root solvane 750"};
// As any file of the package: everyone may run it, and it has no right.
const ProgramState kAsPackaged{"root:root 755", "", ""};

const std::vector<std::string> kPrograms = {"/usr/bin/solvane", "/usr/bin/solvane-nl"};

class MaintainerScripts : public testing::Test {
protected:
    void SetUp() override
    {
        if (!e2e::DebianStage::available())
            GTEST_SKIP() << "the stage maps every id of a user namespace, which needs root";
        stage_.emplace();
        // The stage starts as this machine is; whatever of Solvane the machine has goes first.
        must("dpkg --purge solvane >/dev/null 2>&1 || true\n"
             "for p in /usr/bin/solvane /usr/bin/solvane-nl; do\n"
             "  dpkg-statoverride --remove \"$p\" >/dev/null 2>&1 || true\n"
             "done\n"
             "if getent group solvane >/dev/null; then groupdel solvane; fi\n"
             "echo PURGE | debconf-communicate solvane >/dev/null 2>&1 || true");
        std::filesystem::copy_file(e2e::builtPackage(), stage_->outside("/tmp/solvane.deb"));
    }

    // Runs `command` in the stage and expects it to succeed.
    e2e::DebianStage::Run must(const std::string& command,
                               const std::vector<std::pair<std::string, std::string>>& environment = {})
    {
        auto result = stage_->run(command, environment);
        EXPECT_TRUE(result.succeeded()) << command << "\n" << result.output;
        return result;
    }

    // The answer to the question, as an administrator preseeds it.
    void answer(bool yes)
    {
        must("echo 'solvane solvane/clock-right boolean " + std::string(yes ? "true" : "false")
             + "' | debconf-set-selections");
    }

    // The same package under a later version, as an upgrade brings it.
    void makeNextVersion()
    {
        must("dpkg-deb -R /tmp/solvane.deb /tmp/next\n"
             "sed -i 's/^Version: .*/&+1/' /tmp/next/DEBIAN/control\n"
             "dpkg-deb -b --root-owner-group /tmp/next /tmp/solvane-next.deb >/dev/null");
    }

    ProgramState program(const std::string& path)
    {
        const auto result = must("p=" + path + "\n"
                                 "stat -c '%U:%G %a' \"$p\" 2>/dev/null || echo missing\n"
                                 "getcap \"$p\" 2>/dev/null | cut -d' ' -f2-\n"
                                 "echo \"|$(dpkg-statoverride --list \"$p\" | cut -d' ' -f1-3)\"");
        std::istringstream lines(result.output);
        ProgramState state;
        std::getline(lines, state.ownerAndMode);
        std::string line;
        while (std::getline(lines, line))
            if (line.starts_with("|"))
                state.override = line.substr(1);
            else
                state.capability += line;
        return state;
    }

    void expectPrograms(const ProgramState& expected, const char* when)
    {
        for (const auto& path : kPrograms)
            EXPECT_EQ(program(path), expected) << path << " " << when;
    }

    // The group's line in the stage's group database, or nothing.
    std::optional<std::string> group()
    {
        const auto result = stage_->run("getent group solvane");
        if (!result.succeeded())
            return std::nullopt;
        std::string line = result.output;
        while (!line.empty() && line.back() == '\n')
            line.pop_back();
        return line;
    }

    bool groupRecordedAsMadeByPackage() { return stage_->run("test -e /var/lib/solvane/made-group").succeeded(); }

    std::string debconfAnswers() { return must("debconf-show solvane").output; }

    std::optional<e2e::DebianStage> stage_;
};

// A yes makes a system group and gives both programs the right, owned by that group. An
// upgrade replaces the files: dpkg gives the new ones the override's owner and mode as it
// unpacks them, and configuring gives the right again. A no takes it all back; purging then
// removes the group the package made and every trace of the answer.
TEST_F(MaintainerScripts, AYesHoldsThroughAnUpgradeUntilANoAndPurgingRemovesWhatThePackageMade)
{
    answer(true);
    must("dpkg -i /tmp/solvane.deb");
    const auto made = group();
    ASSERT_TRUE(made.has_value()) << "no group solvane";
    std::smatch gid;
    ASSERT_TRUE(std::regex_match(*made, gid, std::regex("solvane:x:([0-9]+):"))) << *made;
    EXPECT_LT(std::stoi(gid[1]), 1000) << "not a system group: " << *made;
    EXPECT_TRUE(groupRecordedAsMadeByPackage());
    expectPrograms(kAllowed, "after an install answered yes");

    makeNextVersion();
    must("dpkg --unpack /tmp/solvane-next.deb");
    expectPrograms({"root:solvane 750", "", "root solvane 750"}, "unpacked by an upgrade");
    must("dpkg --configure solvane");
    expectPrograms(kAllowed, "after the upgrade");

    answer(false);
    must("dpkg-reconfigure solvane");
    expectPrograms(kAsPackaged, "reconfigured to no");
    EXPECT_EQ(group(), made) << "the group goes on purge only";
    must("dpkg-reconfigure solvane");
    expectPrograms(kAsPackaged, "reconfigured to no again");

    answer(true);
    must("dpkg-reconfigure solvane");
    expectPrograms(kAllowed, "reconfigured to yes");

    // Removing keeps the answer, the group and the overrides for the next install.
    must("dpkg --remove solvane");
    expectPrograms({"missing", "", "root solvane 750"}, "after removing");
    EXPECT_EQ(group(), made);
    EXPECT_THAT(debconfAnswers(), HasSubstr("solvane/clock-right: true"));

    must("dpkg --purge solvane");
    expectPrograms({"missing", "", ""}, "after purging");
    EXPECT_EQ(group(), std::nullopt);
    EXPECT_FALSE(stage_->run("test -e /var/lib/solvane").succeeded()) << "/var/lib/solvane is left";
    EXPECT_EQ(debconfAnswers(), "");
}

// Unattended, the question takes its default: no. Nothing changes then, and purging leaves
// nothing behind.
TEST_F(MaintainerScripts, UnansweredTheInstallGivesNoRightAndMakesNoGroup)
{
    must("dpkg -i /tmp/solvane.deb");
    EXPECT_THAT(debconfAnswers(), HasSubstr("solvane/clock-right: false"));
    expectPrograms(kAsPackaged, "after an install left to the default");
    EXPECT_EQ(group(), std::nullopt);

    must("dpkg --purge solvane");
    EXPECT_EQ(debconfAnswers(), "");
    EXPECT_FALSE(stage_->run("test -e /var/lib/solvane").succeeded());
}

// Installed by someone at a terminal: the question comes at priority high, says what a yes
// means, and its answer is carried out.
TEST_F(MaintainerScripts, TheInstallAsksWhatTheGroupMayDoAndTakesTheAnswer)
{
    const auto install = must("printf 'yes\\n' | dpkg -i /tmp/solvane.deb",
                              {{"DEBIAN_FRONTEND", "teletype"}, {"DEBIAN_PRIORITY", "high"}});
    const std::string shown = std::regex_replace(install.output, std::regex("\\s+"), " ");
    EXPECT_THAT(shown, HasSubstr("Whoever is in the group can then set the computer's clock to any time a receiver, "
                                 "or anything pretending to be one on a serial port, sends."));
    EXPECT_THAT(shown, HasSubstr("adduser NAME solvane"));
    EXPECT_THAT(shown, HasSubstr("dpkg-reconfigure solvane"));
    EXPECT_THAT(shown, HasSubstr("Should members of the group \"solvane\" be able to set the clock? [yes/no]"));
    expectPrograms(kAllowed, "after answering yes");
}

// Set up by hand before the package asked (as earlier versions' README showed): an
// unattended install keeps that as a yes. Purging takes the override away but keeps the
// group, which the package did not make.
TEST_F(MaintainerScripts, AGroupAndOverrideMadeByHandStayAYesAndTheGroupOutlivesThePurge)
{
    must("addgroup --system --quiet solvane\n"
         "dpkg-statoverride --add root solvane 0750 /usr/bin/solvane");
    const auto before = group();
    ASSERT_TRUE(before.has_value());

    must("dpkg -i /tmp/solvane.deb");
    expectPrograms(kAllowed, "after an unattended install over a setup by hand");
    EXPECT_FALSE(groupRecordedAsMadeByPackage());

    must("dpkg --purge solvane");
    EXPECT_EQ(group(), before);
    EXPECT_EQ(must("dpkg-statoverride --list '/usr/bin/solvane*' || true").output, "");
}

// An override of the administrator's own is theirs: the program keeps it, whatever the answer,
// and holds no right (a yes says so in a warning); purging leaves the override, and the group
// it names, lest dpkg find an override of a group that is gone.
TEST_F(MaintainerScripts, AnOverrideOfTheAdministratorsOwnIsLeftAloneAndGetsNoRight)
{
    const ProgramState theirs{"root:solvane 710", "", "root solvane 710"};
    answer(true);
    must("dpkg -i /tmp/solvane.deb >/dev/null\n"
         "dpkg-statoverride --remove /usr/bin/solvane-nl\n"
         "dpkg-statoverride --update --add root solvane 0710 /usr/bin/solvane-nl\n"
         "setcap cap_sys_time+ep /usr/bin/solvane-nl");  // a right left from before
    const auto configure = must("dpkg-reconfigure solvane");
    EXPECT_THAT(std::regex_replace(configure.output, std::regex("\\s+"), " "),
                HasSubstr("/usr/bin/solvane-nl keeps the owner and mode that dpkg-statoverride has for it "
                          "(root solvane 710 /usr/bin/solvane-nl), which this package did not set"));
    EXPECT_EQ(program("/usr/bin/solvane"), kAllowed);
    EXPECT_EQ(program("/usr/bin/solvane-nl"), theirs);

    answer(false);
    must("dpkg-reconfigure solvane");
    EXPECT_EQ(program("/usr/bin/solvane"), kAsPackaged);
    EXPECT_EQ(program("/usr/bin/solvane-nl"), theirs);

    const auto purge = must("dpkg --purge solvane");
    EXPECT_THAT(purge.output, HasSubstr("the group solvane stays"));
    EXPECT_EQ(must("dpkg-statoverride --list '/usr/bin/solvane*'").output, "root solvane 710 /usr/bin/solvane-nl\n");
    EXPECT_TRUE(group().has_value());
}

// On a file system that keeps no file capabilities (a ramfs here) setcap fails: the package
// still configures, with a warning that says so, and the owner and mode hold.
TEST_F(MaintainerScripts, AFileSystemWithoutCapabilitiesGetsAWarningAndTheConfigureSucceeds)
{
    answer(true);
    must("dpkg --unpack /tmp/solvane.deb >/dev/null\n"
         "mkdir /tmp/plain && mount -t ramfs plain /tmp/plain\n"
         "for p in solvane solvane-nl; do\n"
         "  cp -p /usr/bin/$p /tmp/plain/$p && mount --bind /tmp/plain/$p /usr/bin/$p\n"
         "done");
    const auto configure = stage_->run("dpkg --configure solvane");
    ASSERT_TRUE(configure.succeeded()) << configure.output;
    const std::string shown = std::regex_replace(configure.output, std::regex("\\s+"), " ");
    for (const auto& path : kPrograms) {
        EXPECT_THAT(shown, HasSubstr(path + " could not be given the right to set the clock"));
        EXPECT_EQ(program(path), (ProgramState{"root:solvane 750", "", "root solvane 750"})) << path;
    }
    EXPECT_THAT(shown, HasSubstr("Operation not supported"));
    EXPECT_THAT(shown, HasSubstr("may not keep file capabilities"));
    EXPECT_EQ(must("dpkg-query -W -f='${Status}' solvane").output, "install ok installed");
}

}  // namespace
