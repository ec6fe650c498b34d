/*
 * Runs a program under an external clock harness started with fork and execve, in a private
 * temporary folder where the harness writes a record of clock-setting calls, the program's pid and
 * the combined output. HarnessedProgram learns everything by polling those files every 10 ms and
 * by non-blocking waitpid on the harness, caching the exit code once reaped. A test constructs it,
 * waits until the pid file shows the program started, then reads settings, waits for the exit or
 * stops it; the destructor stops the harness and removes the folder. parseClockSettings turns
 * record lines into ClockSetting values, whose record() converts the time into calendar fields.
 */
#include "tests/support/clock_harness.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testsupport {

namespace {

using namespace std::chrono;

constexpr auto kPollInterval = milliseconds{10};

// Accepts only the 24-character form YYYY-MM-DDThh:mm:ss.sssZ (4+1+2+1+2+1+2+1+2+1+2+1+3+1
// characters); %n checks that the whole text was consumed.
std::optional<sys_time<milliseconds>> parseUtc(const std::string& text)
{
    int y = 0;
    unsigned mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    int used = 0;
    if (text.size() != 24
        || sscanf(text.c_str(), "%4d-%2u-%2uT%2u:%2u:%2u.%3uZ%n", &y, &mo, &d, &h, &mi, &s, &ms,
                  &used)
            != 7
        || used != 24)
        return std::nullopt;
    const year_month_day date{year{y}, month{mo}, day{d}};
    // date.ok() rejects a month of 13 or a day past the month's end; a seconds field of 60 is
    // rejected too.
    if (!date.ok() || h > 23 || mi > 59 || s > 59)
        return std::nullopt;
    return sys_days{date} + hours{h} + minutes{mi} + seconds{s} + milliseconds{ms};
}

std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Follows the shell convention: ending by SIGTERM (15) gives 143; any other status gives -1.
int exitCodeOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

std::optional<timesync::ClockRecord> ClockSetting::record() const
{
    if (!utc)
        return std::nullopt;
    // floor<days> splits the time into a calendar day and the milliseconds since midnight, so
    // subseconds() counts milliseconds, 0 to 999.
    const auto day = floor<days>(*utc);
    const year_month_day date{day};
    const hh_mm_ss time{*utc - day};
    timesync::ClockRecord result;
    result.wYear = static_cast<std::uint16_t>(static_cast<int>(date.year()));
    result.wMonth = static_cast<std::uint16_t>(static_cast<unsigned>(date.month()));
    result.wDay = static_cast<std::uint16_t>(static_cast<unsigned>(date.day()));
    result.wHour = static_cast<std::uint16_t>(time.hours().count());
    result.wMinute = static_cast<std::uint16_t>(time.minutes().count());
    result.wSecond = static_cast<std::uint16_t>(time.seconds().count());
    result.wMilliseconds = static_cast<std::uint16_t>(time.subseconds().count());
    return result;
}

std::vector<ClockSetting> parseClockSettings(std::string_view text)
{
    std::vector<ClockSetting> settings;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        ClockSetting setting;
        std::string when;
        // Lines with fewer than two words are skipped; a "-" time leaves utc empty and a time that
        // does not parse skips the line.
        if (!(words >> setting.call >> when))
            continue;
        if (when != "-") {
            setting.utc = parseUtc(when);
            if (!setting.utc)
                continue;
        }
        // The rest of the line, leading blanks removed, becomes the detail, which may be empty.
        std::getline(words >> std::ws, setting.detail);
        settings.push_back(std::move(setting));
    }
    return settings;
}

std::string clockHarnessPath() { return SOLVANE_CLOCK_HARNESS; }
std::string clockInterposerPath() { return SOLVANE_CLOCK_INTERPOSER; }

HarnessedProgram::HarnessedProgram(HarnessLaunch launch)
{
    const char* tmp = getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp; mkdtemp replaces the XXXXXX in place, so
    // `pattern` holds the made folder.
    std::string pattern = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp")
        + "/solvane-harness-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed for " + pattern);
    folder_ = pattern;

    // The harness gets the record and pid file paths, the optional flags, then "--" ahead of the
    // program and its arguments.
    std::vector<std::string> words = {clockHarnessPath(), "--record", file("clock-record"),
                                      "--pid-file", file("program.pid")};
    if (!launch.interposer.empty()) {
        words.push_back("--interposer");
        words.push_back(launch.interposer);
    }
    if (!launch.systemLog.empty()) {
        words.push_back("--system-log");
        words.push_back(launch.systemLog);
    }
    words.push_back("--");
    words.push_back(launch.program);
    words.insert(words.end(), launch.arguments.begin(), launch.arguments.end());

    // Inherited entries whose name is a key in launch.environment are dropped and the new pairs
    // appended, so the launch's values override.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        const std::string_view name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const auto& [key, value] : launch.environment)
            replaced = replaced || key == name;
        if (!replaced)
            environment.emplace_back(text);
    }
    for (const auto& [key, value] : launch.environment)
        environment.push_back(key + "=" + value);

    // Everything the child needs is made before fork: after it only plain system calls.
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    const std::string outputPath = file("output");
    const int output = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (output < 0 || input < 0)
        throw std::runtime_error("cannot open the harness output in " + folder_);
    // The directory pointer is taken before fork, so the child only calls chdir on it.
    const char* const directory =
        launch.workingDirectory.empty() ? nullptr : launch.workingDirectory.c_str();

    harnessPid_ = ::fork();
    if (harnessPid_ == 0) {
        // Exit code 125 marks setup failure in the child, the same code waitForExit documents for
        // the harness refusing to start the program.
        if (::dup2(input, 0) < 0 || ::dup2(output, 1) < 0 || ::dup2(output, 2) < 0)
            ::_exit(125);
        if (directory != nullptr && ::chdir(directory) != 0) {
            static const char message[] = "cannot enter the working directory\n";
            // The message goes into the output file, because descriptor 2 already points there.
            [[maybe_unused]] auto n = ::write(2, message, sizeof message - 1);
            ::_exit(125);
        }
        ::execve(argv[0], argv.data(), envp.data());
        static const char message[] = "cannot run the clock harness\n";
        [[maybe_unused]] auto n = ::write(2, message, sizeof message - 1);
        ::_exit(125);
    }
    ::close(output);
    ::close(input);
    if (harnessPid_ < 0)
        throw std::runtime_error("fork failed");
}

HarnessedProgram::~HarnessedProgram()
{
    if (harnessPid_ > 0)
        stop();
    std::error_code ignored;
    // An error_code is passed so that a failed removal cannot throw out of the destructor.
    std::filesystem::remove_all(folder_, ignored);
}

std::string HarnessedProgram::file(const char* name) const { return folder_ + "/" + name; }

bool HarnessedProgram::waitUntilStarted(milliseconds timeout)
{
    const auto deadline = steady_clock::now() + timeout;
    for (;;) {
        if (programPid())
            return true;
        // Once the harness has exited or the deadline has passed, the pid file is read one last
        // time before giving up.
        if (waitForExit(milliseconds{0}) || steady_clock::now() >= deadline)
            return programPid().has_value();
        std::this_thread::sleep_for(kPollInterval);
    }
}

std::optional<pid_t> HarnessedProgram::programPid() const
{
    std::istringstream text(readFile(file("program.pid")));
    pid_t pid = 0;
    // The pid file is read afresh on each call; a missing, empty or non-positive value gives
    // nullopt.
    if (text >> pid && pid > 0)
        return pid;
    return std::nullopt;
}

std::vector<ClockSetting> HarnessedProgram::clockSettings() const
{
    return parseClockSettings(readFile(file("clock-record")));
}

std::vector<ClockSetting> HarnessedProgram::waitForClockSettings(std::size_t count,
                                                                 milliseconds timeout)
{
    const auto deadline = steady_clock::now() + timeout;
    for (;;) {
        auto settings = clockSettings();
        // May return fewer than `count` settings when the deadline passes first.
        if (settings.size() >= count || steady_clock::now() >= deadline)
            return settings;
        std::this_thread::sleep_for(kPollInterval);
    }
}

std::optional<int> HarnessedProgram::waitForExit(milliseconds timeout)
{
    const auto deadline = steady_clock::now() + timeout;
    while (!exitCode_) {
        int status = 0;
        // WNOHANG keeps each check non-blocking, so a zero timeout makes one check; a waitpid
        // error other than EINTR records -1 and ends the wait.
        const pid_t done = ::waitpid(harnessPid_, &status, WNOHANG);
        if (done == harnessPid_)
            exitCode_ = exitCodeOf(status);
        else if (done < 0 && errno != EINTR)
            exitCode_ = -1;
        else if (steady_clock::now() >= deadline)
            break;
        else
            std::this_thread::sleep_for(kPollInterval);
    }
    return exitCode_;
}

int HarnessedProgram::stop(milliseconds grace)
{
    if (!waitForExit(milliseconds{0})) {
        // The harness is our own unreaped child, so its id cannot have been reused.
        ::kill(harnessPid_, SIGTERM);
        if (!waitForExit(grace)) {
            ::kill(harnessPid_, SIGKILL);  // the program follows it (parent-death signal)
            waitForExit(seconds{10});
        }
    }
    // -1 when the harness still has not been reaped ten seconds after SIGKILL.
    return exitCode_.value_or(-1);
}

std::string HarnessedProgram::output() const { return readFile(file("output")); }

}  // namespace testsupport
