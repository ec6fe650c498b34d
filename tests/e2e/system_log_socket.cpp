#include "tests/e2e/system_log_socket.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "tests/support/private_mount_namespace.h"

namespace e2e {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const std::string& what)
{
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// A /dev of the test's own, built in `stage` (an empty folder): a memory file system with
// every entry of the real /dev but "log" bound in or linked as it is there, and "ptmx" linked
// to pts/ptmx.
void stageDevices(const std::string& stage)
{
    if (::mount("solvane-dev", stage.c_str(), "tmpfs", MS_NOSUID, "size=1m,mode=0755") != 0)
        fail("cannot mount a tmpfs on " + stage);
    for (const auto& entry : fs::directory_iterator("/dev")) {
        const std::string name = entry.path().filename().string();
        if (name == "log")
            continue;
        const std::string copy = stage + "/" + name;
        // The kernel finds the pseudo-terminals of /dev/ptmx in the folder "pts" beside the
        // node, which a node bound in alone has not: the entry of pts itself serves instead.
        if (name == "ptmx") {
            fs::create_symlink("pts/ptmx", copy);
            continue;
        }
        if (entry.is_symlink()) {
            fs::create_symlink(fs::read_symlink(entry.path()), copy);
            continue;
        }
        if (entry.is_directory()) {
            fs::create_directory(copy);
        } else {
            const int file = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (file < 0)
                fail("cannot create " + copy);
            ::close(file);
        }
        if (::mount(entry.path().c_str(), copy.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
            fail("cannot bind " + entry.path().string());
    }
}

}  // namespace

SystemLogSocket::SystemLogSocket()
{
    testsupport::requirePrivateMountNamespace("SystemLogSocket");

    // The stage is left to the namespace when anything fails: never removed recursively,
    // since it may hold the machine's devices bound in.
    const char* tmp = ::getenv("TMPDIR");
    std::string stage = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/solvane-dev-XXXXXX";
    if (::mkdtemp(stage.data()) == nullptr)
        fail("cannot make a folder for " + stage);
    stageDevices(stage);

    socket_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket_ < 0)
        fail("cannot make a datagram socket");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = stage + "/log";
    if (path.size() >= sizeof address.sun_path)
        throw std::runtime_error("socket path too long: " + path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        fail("cannot bind " + path);
    ::chmod(path.c_str(), 0666);  // anyone may log, as on a real system

    if (::mount(stage.c_str(), "/dev", nullptr, MS_MOVE, nullptr) != 0)
        fail("cannot move " + stage + " onto /dev");
    ::rmdir(stage.c_str());  // empty now that its file system has moved
}

SystemLogSocket::~SystemLogSocket()
{
    if (socket_ >= 0)
        ::close(socket_);
}

std::vector<std::string> SystemLogSocket::take()
{
    std::vector<std::string> messages;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        messages.emplace_back(buffer, static_cast<std::size_t>(n));
    }
    return messages;
}

}  // namespace e2e
