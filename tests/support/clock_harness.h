#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "timesync/system_clock.h"

namespace testsupport {

// One line of a clock harness record: a call that would have set, stepped or steered the
// clock, which the interposer answered with success instead.
struct ClockSetting {
    std::string call;  // "clock_settime", "settimeofday", "clock_adjtime", "adjtimex", ...
    // The UTC time the call would have set (to the millisecond); none for a call that only
    // changes the clock's rate or offset, or the kernel's zone.
    std::optional<std::chrono::sys_time<std::chrono::milliseconds>> utc;
    std::string detail;  // the rest of the line: "step", "modes=0x0002", "delta=1.500000"

    // The time as the clock record that would set it (wDayOfWeek 0); none without a time.
    std::optional<timesync::ClockRecord> record() const;
};

// The settings in a record file's text, in order. Lines that do not parse are skipped.
std::vector<ClockSetting> parseClockSettings(std::string_view text);

// The built harness program and interposer library.
std::string clockHarnessPath();
std::string clockInterposerPath();

struct HarnessLaunch {
    std::string program{};  // a path (relative ones from workingDirectory) or a name in PATH
    std::vector<std::string> arguments{};
    // Set in the program's environment on top of the test's own (LD_PRELOAD included: the
    // harness puts its interposer ahead of it).
    std::vector<std::pair<std::string, std::string>> environment{};
    std::string workingDirectory{};  // empty: the test's own
    std::string interposer{};        // empty: the built one
    // A bound datagram socket that the program's namespace has as its /dev/log, so that its
    // system log lines arrive there; empty: the machine's own log.
    std::string systemLog{};
};

// A program run under the clock harness, from a test (one thread). It gets a private
// temporary folder for its record file, pid file and output (stdout and stderr together,
// the harness's messages included), which is removed with the object. The object owns the
// harness process and stops it (and so the program) when destroyed.
class HarnessedProgram {
public:
    explicit HarnessedProgram(HarnessLaunch launch);
    ~HarnessedProgram();
    HarnessedProgram(const HarnessedProgram&) = delete;
    HarnessedProgram& operator=(const HarnessedProgram&) = delete;

    // True once the harness has confirmed its interposer in the program and let it run;
    // false when the harness refused, or the timeout passed first.
    bool waitUntilStarted(std::chrono::milliseconds timeout = std::chrono::seconds{20});

    // The program's process id, known once it has started.
    std::optional<pid_t> programPid() const;

    // The clock settings recorded so far.
    std::vector<ClockSetting> clockSettings() const;

    // Waits until at least `count` settings are recorded or the timeout passes, and returns
    // what is recorded then.
    std::vector<ClockSetting> waitForClockSettings(
        std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds{10});

    // Waits for the program's end. Its exit code, 128 + the signal that ended it, or 125
    // when the harness refused to start it; nothing when the timeout passed first.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds{20});

    // Asks the program to end (SIGTERM through the harness), kills it after `grace`, and
    // returns its exit code as waitForExit does.
    int stop(std::chrono::milliseconds grace = std::chrono::seconds{5});

    // What the program and the harness wrote to stdout and stderr so far.
    std::string output() const;

    // The private folder (record file, pid file, output), for files a test wants beside them.
    const std::string& folder() const { return folder_; }

private:
    std::string file(const char* name) const;

    std::string folder_;
    pid_t harnessPid_ = -1;
    std::optional<int> exitCode_;
};

}  // namespace testsupport
