/*
 * Writes bytes to standard output, retrying partial and interrupted writes until all are taken,
 * and ends the line by closing the descriptor.
 */
#include "tools/gps-sim/output.h"

#include "tools/gps-sim/stop_signal.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace gps_sim {

bool StandardOutput::send(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (n >= 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (errno == EPIPE)
            return false;  // the reader is done with us
        // EINTR means a signal cut the write short; only a stop signal ends the send, and any
        // other signal just retries.
        if (errno != EINTR)
            throw std::system_error(errno, std::generic_category(), "cannot write");
        if (stopRequested())
            return false;
    }
    return !stopRequested();
}

void StandardOutput::hangUp()
{
    ::close(STDOUT_FILENO);
}

}  // namespace gps_sim
