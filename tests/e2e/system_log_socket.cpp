/*
 * Stands in for the system log with a datagram socket of the test's own. The constructor works
 * only inside the private mount namespace. It makes a stage folder under TMPDIR (or /tmp when that
 * is unset or empty), stages the device entries there, binds the socket as "log" in it, and only
 * then puts the stage in place of /dev. take() drains what has arrived without waiting, and the
 * destructor closes the socket.
 */
#include "tests/e2e/system_log_socket.h"

#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "tests/support/device_stage.h"
#include "tests/support/private_mount_namespace.h"

namespace e2e {

namespace {

[[noreturn]] void fail(const std::string& what)
{
    // Reads errno, so it must be called straight after the call that failed.
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

}  // namespace

SystemLogSocket::SystemLogSocket()
{
    testsupport::requirePrivateMountNamespace("SystemLogSocket");

    // The stage is left to the namespace when anything fails: never removed recursively,
    // since it may hold the machine's devices bound in.
    const char* tmp = ::getenv("TMPDIR");
    // mkdtemp overwrites the trailing XXXXXX in place, which is why the string's own buffer is
    // passed.
    std::string stage = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/solvane-dev-XXXXXX";
    if (::mkdtemp(stage.data()) == nullptr)
        fail("cannot make a folder for " + stage);
    testsupport::stageDevices(stage);

    socket_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket_ < 0)
        fail("cannot make a datagram socket");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = stage + "/log";
    // sun_path must also hold the terminating NUL, so a path exactly as long as the field is
    // refused.
    if (path.size() >= sizeof address.sun_path)
        throw std::runtime_error("socket path too long: " + path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        fail("cannot bind " + path);
    ::chmod(path.c_str(), 0666);  // anyone may log, as on a real system

    // The socket is bound at the stage path before the swap, so afterwards it is reached as
    // /dev/log.
    testsupport::replaceDevices(stage);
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
        // MSG_DONTWAIT makes recv fail with EAGAIN once the queue is empty, which ends the loop;
        // an interrupted recv is retried.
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
