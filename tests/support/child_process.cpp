/*
 * Starts helper processes with posix_spawn, each with stdin from /dev/null, stdout and stderr
 * redirected, and a process group of its own. ChildProcess owns one such process: it writes into a
 * truncated output file, is reaped with waitpid and keeps the wait status once it has one, and is
 * stopped with SIGTERM and then SIGKILL when the object goes. runCommand collects a command's
 * output through a pipe under a deadline, and VirtualDisplay starts Xvfb and reads its display
 * number back through a second pipe. The remaining functions are small polling and parsing
 * helpers.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testsupport {

namespace {

using namespace std::chrono;

// Copies the current environment, drops each entry whose name equals a key in `extra`, then
// appends the extras, so they override: with PATH=/bin inherited and {PATH, /x} given, only
// PATH=/x remains, at the end.
std::vector<std::string> environmentWith(const std::vector<std::pair<std::string, std::string>>& extra)
{
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        const std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const auto& [key, value] : extra)
            replaced = replaced || key == name;
        if (!replaced)
            result.push_back(text);
    }
    for (const auto& [key, value] : extra)
        result.push_back(key + "=" + value);
    return result;
}

// The pointers point into the strings of `words`, so `words` must outlive the result and stay
// unchanged; the trailing null ends the argv or envp array.
std::vector<char*> pointers(std::vector<std::string>& words)
{
    std::vector<char*> result;
    for (auto& word : words)
        result.push_back(word.data());
    result.push_back(nullptr);
    return result;
}

// Starts `command` with stdin from /dev/null and stdout and stderr into outputFd (or
// /dev/null for -1); throws when it cannot be started.
pid_t spawn(std::vector<std::string> command, int outputFd,
            const std::vector<std::pair<std::string, std::string>>& environment, int keepDescriptor)
{
    std::vector<std::string> env = environmentWith(environment);
    auto argv = pointers(command);
    auto envp = pointers(env);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (outputFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
        posix_spawn_file_actions_adddup2(&actions, outputFd, 2);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        // File actions run in order, so descriptor 1 is already /dev/null here and stderr becomes
        // a copy of it.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    if (keepDescriptor >= 0) {
        // Cleared of close-on-exec by a dup2 onto itself.
        posix_spawn_file_actions_adddup2(&actions, keepDescriptor, keepDescriptor);
    }
    // A process group of its own, so a terminal's Ctrl-C is the test's business alone.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    pid_t pid = -1;
    // posix_spawnp searches PATH for argv[0] and returns an error number rather than setting
    // errno; the actions and attributes are destroyed whether or not it succeeded.
    const int error = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0)
        throw std::runtime_error("cannot start " + command[0] + ": " + std::strerror(error));
    return pid;
}

}  // namespace

ChildProcess::ChildProcess(std::vector<std::string> command, std::string outputFile,
                           std::vector<std::pair<std::string, std::string>> environment, int keepDescriptor)
    : outputFile_(std::move(outputFile))
{
    // O_CLOEXEC keeps this descriptor out of other processes; the child still gets the file
    // because dup2 onto 1 and 2 leaves the copies without close-on-exec.
    const int output = ::open(outputFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (output < 0)
        throw std::runtime_error("cannot write " + outputFile_);
    try {
        // The parent's copy of the output descriptor is closed on success and on failure; the
        // child keeps its own.
        pid_ = spawn(std::move(command), output, environment, keepDescriptor);
    } catch (...) {
        ::close(output);
        throw;
    }
    ::close(output);
}

ChildProcess::~ChildProcess()
{
    stop();
}

bool ChildProcess::ended()
{
    // The status is cached once reaped, because a second waitpid on the same pid would no longer
    // report it.
    if (status_)
        return true;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_)
        status_ = status;
    return status_.has_value();
}

std::string ChildProcess::output() const
{
    std::ifstream file(outputFile_, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

int ChildProcess::stop(milliseconds grace)
{
    // Also reached from the destructor, so every ChildProcess is reaped; an already ended child
    // just returns its cached status.
    if (ended())
        return *status_;
    ::kill(pid_, SIGTERM);
    const auto deadline = steady_clock::now() + grace;
    // Polls every 10 ms until the child has ended or the grace period has passed, then falls back
    // to SIGKILL and a blocking waitpid.
    while (!ended() && steady_clock::now() < deadline)
        std::this_thread::sleep_for(milliseconds{10});
    if (!ended()) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        status_ = status;
    }
    return *status_;
}

std::optional<std::string> runCommand(const std::vector<std::string>& command,
                                      const std::vector<std::pair<std::string, std::string>>& environment,
                                      milliseconds timeout)
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return std::nullopt;
    pid_t pid = -1;
    try {
        pid = spawn(command, pipeFds[1], environment, -1);
    } catch (const std::exception&) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return std::nullopt;
    }
    ::close(pipeFds[1]);

    // The parent's write end was closed just above; while it stayed open, read would never report
    // end of file.
    std::string output;
    const auto deadline = steady_clock::now() + timeout;
    bool open = true;
    while (open && steady_clock::now() < deadline) {
        pollfd watch{pipeFds[0], POLLIN, 0};
        // The 50 ms poll timeout brings the loop back to the deadline check; poll errors are
        // retried the same way.
        if (::poll(&watch, 1, 50) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        // A read of zero or an error counts as the pipe closing, which ends the loop.
        if (n > 0)
            output.append(buffer, static_cast<std::size_t>(n));
        else
            open = false;
    }
    ::close(pipeFds[0]);
    int status = 0;
    // `open` still true means the deadline passed before end of file, so the child is killed and
    // its output discarded.
    if (open) {  // still running at the deadline
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return std::nullopt;
    }
    ::waitpid(pid, &status, 0);
    // A non-zero exit or death by a signal also discards the output collected.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return output;
}

VirtualDisplay::VirtualDisplay(const std::string& folder)
{
    // Xvfb picks a free display number and writes it to the descriptor given.
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return;
    try {
        // pipeFds[1] is passed as keepDescriptor, so its dup2 onto itself clears the close-on-exec
        // flag and Xvfb can write to it.
        server_.emplace(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0",
                                                 "1024x768x24", "-nolisten", "tcp"},
                        folder + "/xvfb.log", std::vector<std::pair<std::string, std::string>>{}, pipeFds[1]);
    } catch (const std::exception&) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return;
    }
    ::close(pipeFds[1]);
    std::string number;
    const auto deadline = steady_clock::now() + seconds{30};
    while (steady_clock::now() < deadline) {
        pollfd watch{pipeFds[0], POLLIN, 0};
        if (::poll(&watch, 1, 50) <= 0)
            continue;
        char c = 0;
        // A failed read, end of file or newline ends the number; digits "1" then "2" give the name
        // ":12".
        if (::read(pipeFds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    ::close(pipeFds[0]);
    // With no number name_ stays empty, whether or not server_ was started.
    if (!number.empty())
        name_ = ":" + number;
}

// Matches the prefix including '=', so name X does not match a line XY=5; WIDTH=800 gives 800, and
// std::stoi throws when the rest does not start with a number.
int shellValue(const std::string& text, const std::string& name)
{
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with(name + "="))
            return std::stoi(line.substr(name.size() + 1));
    return -1;
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout, std::chrono::milliseconds step)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(step);
    }
    return true;
}

// Compares each /proc/<pid>/fd link target with `path` exactly, with no canonicalisation; a
// missing directory or unreadable links give false.
bool holdsOpen(pid_t pid, const std::string& path)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        std::error_code unreadable;
        if (std::filesystem::read_symlink(entry.path(), unreadable) == path && !unreadable)
            return true;
    }
    return false;
}

}  // namespace testsupport
