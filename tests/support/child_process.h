#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// A helper program that a test or benchmark starts (gps-sim, Xvfb, a program under test),
// with stdin from /dev/null and stdout and stderr into a file. Owned by one test; ended by its
// process id when the object goes (SIGTERM, then SIGKILL if it lingers).
class ChildProcess {
public:
    // `environment` is set on top of the test's own. `keepDescriptor`, when not -1, stays
    // open in the child under its own number.
    ChildProcess(std::vector<std::string> command, std::string outputFile,
                 std::vector<std::pair<std::string, std::string>> environment = {}, int keepDescriptor = -1);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }

    // Whether it has ended (reaping it when it has).
    bool ended();

    // What it wrote so far.
    std::string output() const;

    // Ends it and returns its wait status.
    int stop(std::chrono::milliseconds grace = std::chrono::seconds{5});

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    std::string outputFile_;
};

// Runs a command to its end and gives its standard output; nullopt when it could not run or
// did not end with status 0 within the timeout.
std::optional<std::string> runCommand(const std::vector<std::string>& command,
                                      const std::vector<std::pair<std::string, std::string>>& environment,
                                      std::chrono::milliseconds timeout);

// The value of NAME=value in the text of `xdotool getwindowgeometry --shell`; -1 when the
// text has none.
int shellValue(const std::string& text, const std::string& name);

// Asks `done` every `step` until it says yes (true) or the timeout has passed (false; it is
// asked once more after the last step).
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
               std::chrono::milliseconds step = std::chrono::milliseconds{50});

// Whether the process holds the file at `path` open (a pseudo-terminal, say).
bool holdsOpen(pid_t pid, const std::string& path);

// A virtual X display of its own for the test's windows (Xvfb on the first free display
// number), ended with the object.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const std::string& folder);
    // ":<number>", or empty when Xvfb could not start.
    const std::string& name() const { return name_; }
    std::string output() const { return server_ ? server_->output() : std::string(); }

private:
    std::optional<ChildProcess> server_;
    std::string name_;
};

}  // namespace testsupport
