#include "bench/system_log.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace bench {

SystemLog::SystemLog(std::string path) : path_(std::move(path))
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path and its terminating NUL must fit in sun_path, or the memcpy would overrun it.
    if (path_.size() >= sizeof address.sun_path)
        throw std::runtime_error("socket path too long: " + path_);
    std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
    socket_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    stop_ = ::eventfd(0, EFD_CLOEXEC);
    if (socket_ < 0 || stop_ < 0 || ::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // errno is saved before the close calls below can change it.
        const std::string why = std::strerror(errno);
        if (socket_ >= 0)
            ::close(socket_);
        if (stop_ >= 0)
            ::close(stop_);
        throw std::runtime_error("cannot make a system log at " + path_ + ": " + why);
    }
    drainer_ = std::thread([this] { drain(); });
}

SystemLog::~SystemLog()
{
    const std::uint64_t one = 1;
    // Writing 1 to the eventfd makes it readable, which wakes the poll in drain so the join can
    // return.
    [[maybe_unused]] const auto written = ::write(stop_, &one, sizeof one);
    drainer_.join();
    ::close(socket_);
    ::close(stop_);
    ::unlink(path_.c_str());
}

void SystemLog::drain()
{
    char line[8192];
    pollfd waits[] = {{socket_, POLLIN, 0}, {stop_, POLLIN, 0}};
    for (;;) {
        if (::poll(waits, 2, -1) < 0 && errno != EINTR)
            return;
        // Stop is checked before reading, so datagrams still queued when the destructor runs are
        // not counted.
        if (waits[1].revents != 0)
            return;
        // The non-blocking socket is read until recv fails with nothing left. Each datagram counts
        // as one line, even one longer than 8192 bytes that gets cut short.
        while (::recv(socket_, line, sizeof line, 0) >= 0)
            ++lines_;
    }
}

}  // namespace bench
