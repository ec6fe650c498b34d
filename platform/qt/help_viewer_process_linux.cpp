#include "platform/qt/help_viewer_process.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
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

// Waits for a child that ends at once (sent SIGKILL, or failed before it became the viewer),
// so this does not block for long.
void reapEnding(pid_t pid)
{
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// What the child needs to become the viewer, made ready before the fork: after it, the child
// of a program with threads may only make calls that are safe in a signal handler.
struct ViewerStart {
    const char* program;
    char** arguments;
    int requests;        // the viewer's end of the socket: its standard input
    int errorPipe;       // where the child writes its errno when it cannot run the viewer
    pid_t owner;         // this program
    int descriptorLimit; // the highest descriptor number to close, should close_range fail
};

// Runs in the child between fork and exec.
[[noreturn]] void becomeViewer(const ViewerStart& start)
{
    // The viewer ends with this program however it ends, even when it hangs and reads no
    // more requests: the kernel sends it SIGKILL when the thread that started it ends (the
    // UI thread, which lasts as long as the program). A program that ended before this line
    // sends nothing; then the parent is another process already, and the child gives up.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) {
        const int error = errno;
        [[maybe_unused]] const ssize_t written = ::write(start.errorPipe, &error, sizeof error);
        ::_exit(127);
    }
    if (::getppid() != start.owner)
        ::_exit(127);

    // Its end of the socket as standard input; this program's output and error output; no
    // other descriptor of this program (no serial line, no settings file). The error pipe
    // moves to 3 and closes on exec.
    if (::dup2(start.requests, 0) < 0 || ::dup2(start.errorPipe, 3) < 0 || ::fcntl(3, F_SETFD, FD_CLOEXEC) < 0)
        ::_exit(127);
    if (::close_range(4, ~0U, 0) != 0)
        for (int fd = 4; fd < start.descriptorLimit; ++fd)
            ::close(fd);

    // Signals start with their default action and unblocked, whatever this program did to
    // them.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (int number = 1; number < NSIG; ++number)
        ::sigaction(number, &byDefault, nullptr);  // fails harmlessly for those that cannot change
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);

    ::execve(start.program, start.arguments, environ);
    const int error = errno;
    [[maybe_unused]] const ssize_t written = ::write(3, &error, sizeof error);
    ::_exit(127);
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
        reapEnding(child->pid);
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
    // The child reports here why it could not run the viewer; the pipe closes unread when it
    // does.
    int errorPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC) != 0) {
        const int error = errno;
        ::close(sockets[0]);
        ::close(sockets[1]);
        return cannotStart(program_, error);
    }

    std::string program = program_;
    std::string file = helpFile;
    char* arguments[] = {program.data(), file.data(), nullptr};
    rlimit descriptors{};
    ::getrlimit(RLIMIT_NOFILE, &descriptors);
    const ViewerStart plan{program.c_str(), arguments, sockets[1], errorPipe[1], ::getpid(),
                           static_cast<int>(std::min<rlim_t>(descriptors.rlim_cur, 1 << 20))};
    const pid_t pid = ::fork();
    if (pid == 0)
        becomeViewer(plan);
    const int forkError = errno;
    ::close(sockets[1]);
    ::close(errorPipe[1]);
    int error = pid < 0 ? forkError : 0;
    if (pid > 0) {
        ssize_t got;
        while ((got = ::read(errorPipe[0], &error, sizeof error)) < 0 && errno == EINTR) {
        }
        if (got != static_cast<ssize_t>(sizeof error))
            error = 0;  // the pipe closed on a successful exec
        else
            reapEnding(pid);  // the child has ended, or is about to
    }
    ::close(errorPipe[0]);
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
        reapEnding(pid);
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
