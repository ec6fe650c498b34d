#include "platform/qt/help_viewer_process.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace platform {
namespace {

void closeDescriptor(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Waits for a child that has been sent SIGKILL: it ends at once, so this does not block for
// long.
void reapKilled(pid_t pid)
{
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

std::string cannotStart(const std::string& program, int error)
{
    return "The help viewer \"" + program + "\" cannot be started: " + std::strerror(error) + ".";
}

}  // namespace

struct HelpViewerProcess::Child {
    pid_t pid = -1;
    // Becomes readable when the process has ended (a pidfd): the event loop watches it.
    int processFd = -1;
    // This side of the viewer's standard input.
    int requests = -1;
    QSocketNotifier* endWatch = nullptr;
    std::string helpFile;

    ~Child()
    {
        delete endWatch;
        closeDescriptor(requests);
        closeDescriptor(processFd);
    }
};

std::string helpViewerNextToProgram()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || self.empty())
        return {};
    return (self.parent_path() / helpViewerProgramName).string();
}

bool helpViewerFailed(int waitStatus)
{
    return WIFSIGNALED(waitStatus) || (WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) != 0);
}

HelpViewerProcess::HelpViewerProcess(std::string program) : program_(std::move(program)) {}

HelpViewerProcess::~HelpViewerProcess()
{
    if (current_)
        ending_.push_back(std::move(current_));
    for (const auto& child : ending_) {
        ::kill(child->pid, SIGKILL);
        reapKilled(child->pid);
    }
}

std::optional<std::string> HelpViewerProcess::showContents(const std::string& helpFile)
{
    if (current_ && send(*current_, helpFile))
        return std::nullopt;
    if (current_)
        retire(std::move(current_));
    return start(helpFile);
}

std::optional<pid_t> HelpViewerProcess::pid() const
{
    if (!current_)
        return std::nullopt;
    return current_->pid;
}

void HelpViewerProcess::setEndHandler(std::function<void(int, const std::string&)> handler)
{
    ended_ = std::move(handler);
}

std::optional<std::string> HelpViewerProcess::start(const std::string& helpFile)
{
    if (program_.empty() || program_.front() != '/')
        return cannotStart(program_, ENOENT);
    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
        return cannotStart(program_, errno);
    // Requests never wait for a viewer that does not read them.
    ::fcntl(sockets[0], F_SETFL, ::fcntl(sockets[0], F_GETFL) | O_NONBLOCK);

    // The viewer gets its end of the socket as standard input, keeps this program's output
    // and error output, and no other descriptor of this program (no serial line, no
    // settings file).
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, sockets[1], 0);
    ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // Signals start with their default action and unblocked, whatever this program did to
    // them.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t all;
    ::sigemptyset(&none);
    ::sigfillset(&all);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &all);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::string program = program_;
    std::string file = helpFile;
    char* arguments[] = {program.data(), file.data(), nullptr};
    pid_t pid = -1;
    const int error = ::posix_spawn(&pid, program_.c_str(), &actions, &attributes, arguments, environ);
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(sockets[1]);
    if (error != 0) {
        ::close(sockets[0]);
        return cannotStart(program_, error);
    }

    auto child = std::make_unique<Child>();
    child->pid = pid;
    child->requests = sockets[0];
    child->helpFile = helpFile;
    // The child is not reaped yet, so its process id cannot name another process here.
    child->processFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (child->processFd < 0) {
        const int pidfdError = errno;
        ::kill(pid, SIGKILL);
        reapKilled(pid);
        return cannotStart(program_, pidfdError);
    }
    child->endWatch = new QSocketNotifier(child->processFd, QSocketNotifier::Read);
    QObject::connect(child->endWatch, &QSocketNotifier::activated, child->endWatch,
                     [this, raw = child.get()] { reap(raw); });
    current_ = std::move(child);
    return std::nullopt;
}

bool HelpViewerProcess::send(Child& child, const std::string& helpFile)
{
    std::string request = helpFile;
    request.push_back('\0');
    // A viewer that has ended gives an error here, not a SIGPIPE; one that reads no more
    // requests fills the socket and gives EAGAIN. Half a request would garble the next one,
    // so a short write counts as a failure too.
    const ssize_t sent = ::send(child.requests, request.data(), request.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent != static_cast<ssize_t>(request.size()))
        return false;
    child.helpFile = helpFile;
    return true;
}

void HelpViewerProcess::retire(std::unique_ptr<Child> child)
{
    closeDescriptor(child->requests);
    ::kill(child->pid, SIGKILL);
    ending_.push_back(std::move(child));
}

void HelpViewerProcess::reap(Child* child)
{
    int status = 0;
    const pid_t reaped = ::waitpid(child->pid, &status, WNOHANG);
    if (reaped == 0)
        return;  // still running

    std::unique_ptr<Child> gone;
    bool endedByUs = false;
    if (current_.get() == child) {
        gone = std::move(current_);
    } else {
        const auto it = std::find_if(ending_.begin(), ending_.end(), [&](const auto& c) { return c.get() == child; });
        if (it == ending_.end())
            return;
        gone = std::move(*it);
        ending_.erase(it);
        endedByUs = true;
    }
    // This runs inside the watch's own signal: it goes once the signal has returned.
    gone->endWatch->setEnabled(false);
    gone->endWatch->deleteLater();
    gone->endWatch = nullptr;
    const std::string helpFile = gone->helpFile;
    gone.reset();
    // waitpid fails (ECHILD) only when this program lets the system reap its children; then
    // the status is unknown.
    if (!endedByUs && reaped > 0 && ended_)
        ended_(status, helpFile);
}

}  // namespace platform
