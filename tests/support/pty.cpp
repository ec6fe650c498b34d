/*
 * Sends bytes to a pseudo-terminal master within a deadline. It also finds which descriptor of
 * this process is open on a given device by scanning /proc/self/fd, so a test can read the
 * terminal settings a component holds.
 */
#include "tests/support/pty.h"

#include <dirent.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace testsupport {

bool PseudoTerminal::write(std::string_view bytes, std::chrono::milliseconds timeout)
{
    const int master = masterDescriptor();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!bytes.empty()) {
        const ssize_t sent = ::write(master, bytes.data(), bytes.size());
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        // EAGAIN (a full queue), EINTR and a zero-byte write are retried until the deadline; any
        // other error ends the send at once.
        if (sent < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // Waits up to 20 ms for room before trying again, so the deadline is checked at least that
        // often.
        pollfd wait{master, POLLOUT, 0};
        ::poll(&wait, 1, 20);
    }
    return true;
}

int openDescriptorOf(const std::string& path)
{
    struct stat device {};
    if (::stat(path.c_str(), &device) != 0)
        return -1;
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir)
        return -1;
    int found = -1;
    while (const dirent* entry = ::readdir(dir)) {
        const int descriptor = std::atoi(entry->d_name);
        struct stat status {};
        // atoi would read "." and ".." as descriptor 0, so they are skipped, as is the listing's
        // own descriptor. A match is any character device with the same device number as path.
        if (entry->d_name[0] != '.' && descriptor != ::dirfd(dir) && ::fstat(descriptor, &status) == 0
            && S_ISCHR(status.st_mode) && status.st_rdev == device.st_rdev) {
            found = descriptor;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

std::optional<termios2> openLineSettings(const std::string& path)
{
    const int descriptor = openDescriptorOf(path);
    termios2 settings {};
    if (descriptor < 0 || ::ioctl(descriptor, TCGETS2, &settings) != 0)
        return std::nullopt;
    return settings;
}

}  // namespace testsupport
