// clock-harness: runs a program where it cannot change this machine's clock, and records
// every attempt it makes to.
//
//   clock-harness --record FILE [--pid-file FILE] [--interposer LIBRARY] [--timeout SECONDS]
//                 [--system-log SOCKET] [--] PROGRAM [ARGUMENT...]
//
// 1. It runs itself again under `unshare --user --map-root-user`. In a user namespace of its
//    own the kernel refuses every clock change (EPERM) whatever the program does; from
//    inside, the harness checks that the namespace really is not the machine's before it
//    goes on. With --system-log the namespace gets a mount namespace and a /dev of its own
//    too, whose "log" is SOCKET (a bound datagram socket of the caller's): the program's
//    system log lines go there, as they go to the system's log on a desktop.
// 2. It sets LD_PRELOAD to the clock interposer (first, ahead of any libraries the caller
//    preloads), SOLVANE_CLOCK_RECORD to the record file, and verify_asan_link_order=0 in
//    ASAN_OPTIONS: AddressSanitizer wants its runtime first in the library list and would
//    otherwise stop a sanitized program.
// 3. It proves that the interposer loads in that environment: it runs itself as a probe
//    through the start gate (see the interposer) and expects the library to report.
// 4. It checks that PROGRAM can load it at all: a dynamically linked program of this
//    machine's kind, or a script whose interpreter is one.
// 5. It starts PROGRAM through the start gate: the interposer, loaded into the program,
//    confirms before the program's main that the program's calls to the clock setters reach
//    it; only then is the program let go. Without that confirmation the program is killed
//    before its main (or, had the library not loaded after all, as soon as the wait ends).
// 6. It writes the program's process id to the pid file, passes SIGTERM, SIGINT, SIGHUP and
//    SIGQUIT on to the program, and ends as the program did: its exit code, or 128 plus the
//    signal that ended it. The program gets SIGKILL when the harness ends; the harness gets
//    SIGTERM when the process that started it ends.
//
// Exit code 125: the harness refused or failed (the reason is on stderr), and the program
// was not started.

#include <elf.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <exception>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/device_stage.h"

#ifndef SOLVANE_CLOCK_INTERPOSER
#error "SOLVANE_CLOCK_INTERPOSER must name the built interposer library"
#endif

namespace {

constexpr int kRefused = 125;
constexpr const char* kInNamespace = "--in-namespace";
constexpr const char* kProbe = "--probe";
constexpr const char* kGateVariable = "SOLVANE_CLOCK_GATE";

[[noreturn]] void refuse(const std::string& why)
{
    fprintf(stderr, "clock-harness: refused: %s\n", why.c_str());
    exit(kRefused);
}

std::string errorText(int error) { return strerror(error); }

struct Options {
    std::string record;
    std::string pidFile;
    std::string interposer = SOLVANE_CLOCK_INTERPOSER;
    int timeoutSeconds = 30;
    std::string systemLog;
    std::vector<std::string> command;
};

Options parseOptions(int argc, char** argv, int first)
{
    Options options;
    int i = first;
    auto value = [&](const char* name) -> std::string {
        if (i + 1 >= argc)
            refuse(std::string(name) + " needs a value");
        return argv[++i];
    };
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--record")
            options.record = value("--record");
        else if (arg == "--pid-file")
            options.pidFile = value("--pid-file");
        else if (arg == "--interposer")
            options.interposer = value("--interposer");
        else if (arg == "--timeout")
            options.timeoutSeconds = atoi(value("--timeout").c_str());
        else if (arg == "--system-log")
            options.systemLog = value("--system-log");
        else if (arg == "--") {
            ++i;
            break;
        } else if (arg.rfind("--", 0) == 0)
            refuse("unknown option " + arg);
        else
            break;
    }
    for (; i < argc; ++i)
        options.command.push_back(argv[i]);
    if (options.record.empty())
        refuse("--record FILE is required");
    if (options.command.empty())
        refuse("no program given");
    if (options.timeoutSeconds <= 0)
        refuse("--timeout needs a positive number of seconds");
    return options;
}

std::string absolute(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return path;
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr)
        refuse("cannot tell the working directory: " + errorText(errno));
    return std::string(cwd) + "/" + path;
}

std::string ownExecutable()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        refuse("cannot find the harness executable: " + errorText(errno));
    return std::string(path, static_cast<std::size_t>(n));
}

std::vector<char*> argvOf(std::vector<std::string>& words)
{
    std::vector<char*> result;
    for (auto& word : words)
        result.push_back(word.data());
    result.push_back(nullptr);
    return result;
}

// Stage one, in the caller's namespace: never runs the program, only itself under unshare.
[[noreturn]] void enterNamespace(const Options& options)
{
    char resolved[PATH_MAX];
    if (realpath(options.interposer.c_str(), resolved) == nullptr)
        refuse("the clock interposer " + options.interposer + " cannot be loaded: "
               + errorText(errno));
    std::vector<std::string> words = {"unshare", "--user", "--map-root-user"};
    if (!options.systemLog.empty())
        words.push_back("--mount");  // mounts made there stay there (private propagation)
    words.insert(words.end(), {"--", ownExecutable(), kInNamespace,
                               "--record", absolute(options.record),
                               "--interposer", resolved,
                               "--timeout", std::to_string(options.timeoutSeconds)});
    if (!options.systemLog.empty()) {
        words.push_back("--system-log");
        words.push_back(absolute(options.systemLog));
    }
    if (!options.pidFile.empty()) {
        words.push_back("--pid-file");
        words.push_back(absolute(options.pidFile));
    }
    words.push_back("--");
    words.insert(words.end(), options.command.begin(), options.command.end());
    auto args = argvOf(words);
    execvp("unshare", args.data());
    refuse("cannot run unshare: " + errorText(errno));
}

// The machine's own user namespace maps every user id to itself; a namespace made by
// unshare maps only what it was given.
void checkOwnNamespace()
{
    std::ifstream file("/proc/self/uid_map");
    std::stringstream map;
    map << file.rdbuf();
    std::istringstream words(map.str());
    std::vector<std::string> fields{std::istream_iterator<std::string>(words), {}};
    if (!file || fields.empty())
        refuse("cannot read /proc/self/uid_map");
    if (fields == std::vector<std::string>{"0", "0", "4294967295"})
        refuse("not in a user namespace of its own: clock changes would reach this machine");
}

void setEnvironment(const Options& options)
{
    if (options.interposer.find_first_of(": ") != std::string::npos)
        refuse("the interposer path must not hold ':' or blanks: " + options.interposer);
    std::string preload = options.interposer;
    if (const char* old = getenv("LD_PRELOAD"); old != nullptr && old[0] != '\0')
        preload += std::string(":") + old;
    std::string asan = "verify_asan_link_order=0";
    if (const char* old = getenv("ASAN_OPTIONS"); old != nullptr && old[0] != '\0')
        asan = std::string(old) + ":" + asan;
    setenv("LD_PRELOAD", preload.c_str(), 1);
    setenv("ASAN_OPTIONS", asan.c_str(), 1);
    setenv("SOLVANE_CLOCK_RECORD", options.record.c_str(), 1);
    unsetenv(kGateVariable);

    const int fd = open(options.record.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        refuse("cannot write the record file " + options.record + ": " + errorText(errno));
    close(fd);
}

// The program file that execvp would run.
std::string resolveProgram(const std::string& name)
{
    if (name.find('/') != std::string::npos)
        return name;
    const char* path = getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    refuse("program not found: " + name);
}

// Why the interposer cannot load into the program file, or nothing when it can.
std::optional<std::string> cannotPreload(const std::string& path, int depth = 0)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return "cannot read " + path + ": " + errorText(errno);
    char start[256] = {};
    file.read(start, sizeof start);
    const std::size_t length = static_cast<std::size_t>(file.gcount());

    if (length > 2 && start[0] == '#' && start[1] == '!') {
        if (depth >= 4)
            return path + ": too many nested interpreters";
        std::istringstream line(std::string(start + 2, length - 2));
        std::string interpreter;
        line >> interpreter;
        if (interpreter.empty())
            return path + ": script without an interpreter";
        return cannotPreload(interpreter, depth + 1);
    }

    Elf64_Ehdr header{};
    Elf64_Ehdr own{};
    std::ifstream self("/proc/self/exe", std::ios::binary);
    self.read(reinterpret_cast<char*>(&own), sizeof own);
    if (length < sizeof header || memcmp(start, ELFMAG, SELFMAG) != 0)
        return path + " is no program file";
    memcpy(&header, start, sizeof header);
    if (header.e_ident[EI_CLASS] != own.e_ident[EI_CLASS] || header.e_machine != own.e_machine)
        return path + " is built for another kind of machine";
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment{};
        file.clear();
        file.seekg(static_cast<std::streamoff>(header.e_phoff + i * sizeof segment));
        if (!file.read(reinterpret_cast<char*>(&segment), sizeof segment))
            break;
        if (segment.p_type == PT_INTERP)
            return std::nullopt;
    }
    return path + " is statically linked: preloaded libraries never reach it";
}

class Signals {
public:
    Signals()
    {
        sigemptyset(&handled_);
        for (int s : {SIGCHLD, SIGTERM, SIGINT, SIGHUP, SIGQUIT})
            sigaddset(&handled_, s);
        sigprocmask(SIG_BLOCK, &handled_, &previous_);
        fd_ = signalfd(-1, &handled_, SFD_CLOEXEC);
        if (fd_ < 0)
            refuse("signalfd: " + errorText(errno));
    }
    int fd() const { return fd_; }
    // For a child just forked, before it runs another program.
    void restoreInChild() const { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    int next() const
    {
        signalfd_siginfo info{};
        return read(fd_, &info, sizeof info) == sizeof info ? static_cast<int>(info.ssi_signo)
                                                            : 0;
    }

private:
    sigset_t handled_{};
    sigset_t previous_{};
    int fd_ = -1;
};

int exitCodeOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return kRefused;
}

// A program started through the start gate, held before its main.
class GatedChild {
public:
    GatedChild(const Signals& signals, const std::string& path, std::vector<std::string> words,
               int timeoutSeconds)
        : signals_(signals)
    {
        int ready[2];
        int go[2];
        if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(go, O_CLOEXEC) != 0)
            refuse("pipe: " + errorText(errno));
        auto args = argvOf(words);
        pid_ = fork();
        if (pid_ < 0)
            refuse("fork: " + errorText(errno));
        if (pid_ == 0) {
            // Copies without close-on-exec are what the program inherits.
            const int readyForChild = dup(ready[1]);
            const int goForChild = dup(go[0]);
            char gate[64];
            snprintf(gate, sizeof gate, "%d:%d", readyForChild, goForChild);
            setenv(kGateVariable, gate, 1);
            signals_.restoreInChild();
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            execv(path.c_str(), args.data());
            dprintf(ready[1], "refused cannot run %s: %s\n", path.c_str(), strerror(errno));
            _exit(127);
        }
        close(ready[1]);
        close(go[0]);
        go_ = go[1];
        awaitVerdict(ready[0], timeoutSeconds);
        close(ready[0]);
    }

    pid_t pid() const { return pid_; }

    // Why the gate stayed shut, or nothing when the interposer confirmed itself.
    const std::optional<std::string>& refusal() const { return refusal_; }

    // Lets the program on to its main.
    void release()
    {
        const char go = 'g';
        if (write(go_, &go, 1) != 1)
            refuse("cannot release the program: " + errorText(errno));
        close(go_);
        go_ = -1;
    }

    // Waits for the program's end, passing the harness's own ending signals on to it.
    int wait()
    {
        for (;;) {
            int status = 0;
            const pid_t done = waitpid(pid_, &status, WNOHANG);
            if (done == pid_)
                return exitCodeOf(status);
            if (done < 0 && errno != EINTR)
                return kRefused;
            const int signal = signals_.next();
            if (signal != 0 && signal != SIGCHLD)
                kill(pid_, signal);
        }
    }

private:
    // Reads the interposer's report; on anything but "ok" stops the child and keeps why.
    void awaitVerdict(int ready, int timeoutSeconds)
    {
        using namespace std::chrono;
        const auto deadline = steady_clock::now() + seconds{timeoutSeconds};
        std::string line;
        for (;;) {
            const auto left = duration_cast<milliseconds>(deadline - steady_clock::now());
            if (left.count() <= 0)
                return stop("the clock interposer did not report within "
                            + std::to_string(timeoutSeconds) + " s");
            pollfd fds[] = {{ready, POLLIN, 0}, {signals_.fd(), POLLIN, 0}};
            if (poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR)
                return stop("poll: " + errorText(errno));
            if (fds[1].revents & POLLIN) {
                const int signal = signals_.next();
                if (signal != 0 && signal != SIGCHLD) {
                    stop("ended by a signal");
                    exit(128 + signal);
                }
            }
            if (fds[0].revents & (POLLIN | POLLHUP)) {
                char buffer[256];
                const ssize_t n = read(ready, buffer, sizeof buffer);
                if (n > 0)
                    line.append(buffer, static_cast<std::size_t>(n));
                if (const auto end = line.find('\n'); end != std::string::npos) {
                    line.resize(end);
                    if (line.rfind("ok ", 0) == 0)
                        return;
                    return stop(line.rfind("refused ", 0) == 0 ? line.substr(8) : line);
                }
                if (n <= 0)
                    return stop("the clock interposer did not load into the program");
            }
        }
    }

    void stop(const std::string& why)
    {
        close(go_);
        go_ = -1;
        kill(pid_, SIGKILL);
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
        refusal_ = why;
    }

    const Signals& signals_;
    pid_t pid_ = -1;
    int go_ = -1;
    std::optional<std::string> refusal_;
};

void writePidFile(const std::string& path, pid_t pid)
{
    if (path.empty())
        return;
    const std::string temporary = path + ".new";
    {
        std::ofstream file(temporary, std::ios::trunc);
        file << pid << '\n';
        if (!file)
            refuse("cannot write " + temporary);
    }
    if (rename(temporary.c_str(), path.c_str()) != 0)
        refuse("cannot write " + path + ": " + errorText(errno));
}

// Inside the namespace: /dev replaced by one whose "log" is the given socket.
void useSystemLog(const std::string& socket)
{
    struct stat status{};
    if (stat(socket.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode))
        refuse("the system log " + socket + " is no socket");
    const char* tmp = getenv("TMPDIR");
    std::string stage = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/clock-harness-dev-XXXXXX";
    if (mkdtemp(stage.data()) == nullptr)
        refuse("cannot make a folder for " + stage + ": " + errorText(errno));
    // On failure the stage is left to the namespace: it may hold the machine's devices bound
    // in, so it is never removed recursively.
    try {
        testsupport::stageDevices(stage);
        testsupport::bindLogSocket(stage, socket);
        testsupport::replaceDevices(stage);
    } catch (const std::exception& error) {
        refuse(std::string("cannot give the program a system log: ") + error.what());
    }
}

// Stage two, inside the namespace.
int runInNamespace(Options options)
{
    checkOwnNamespace();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (!options.systemLog.empty())
        useSystemLog(options.systemLog);
    setEnvironment(options);
    const Signals signals;

    GatedChild probe(signals, ownExecutable(), {"clock-harness", kProbe},
                     options.timeoutSeconds);
    if (probe.refusal())
        refuse("the clock interposer " + options.interposer + " does not work here: "
               + *probe.refusal());
    probe.release();
    if (const int code = probe.wait(); code != 0)
        refuse("the interposer probe ended with " + std::to_string(code));

    const std::string program = resolveProgram(options.command.front());
    if (const auto why = cannotPreload(program))
        refuse(*why);

    GatedChild child(signals, program, options.command, options.timeoutSeconds);
    if (child.refusal())
        refuse(*child.refusal());
    writePidFile(options.pidFile, child.pid());
    child.release();
    return child.wait();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && strcmp(argv[1], kProbe) == 0)
        // Reached with the gate variable still set only when the interposer did not load.
        return getenv(kGateVariable) == nullptr ? 0 : 3;
    if (argc >= 2 && strcmp(argv[1], kInNamespace) == 0)
        return runInNamespace(parseOptions(argc, argv, 2));
    enterNamespace(parseOptions(argc, argv, 1));
}
