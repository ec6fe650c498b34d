/*
 * Sends bytes through a receiver::PseudoTerminal whose slave is held raw, adding the 4800 baud
 * speed and a send() that waits at most once for a full line, then drops bytes until writes
 * succeed again.
 */
#include "tools/gps-sim/pseudo_terminal_output.h"

#include "tools/gps-sim/stop_signal.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace gps_sim {

namespace {

[[noreturn]] void fail(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

PseudoTerminalOutput::PseudoTerminalOutput()
{
    // Like a serial line at 4800 8N1.
    termios settings{};
    // line_ is already built and raw here; if this throws, line_'s destructor closes its
    // descriptors.
    if (::tcgetattr(line_.slaveDescriptor(), &settings) != 0)
        fail("cannot read the pseudo-terminal's settings");
    ::cfsetspeed(&settings, B4800);
    if (::tcsetattr(line_.slaveDescriptor(), TCSANOW, &settings) != 0)
        fail("cannot set the pseudo-terminal's speed");
}

bool PseudoTerminalOutput::send(std::string_view bytes)
{
    const int master = line_.masterDescriptor();
    // After hangUp() the master is -1, so sends report the end instead of writing to a closed
    // descriptor.
    if (master < 0)
        return false;
    while (!bytes.empty() && !stopRequested()) {
        const ssize_t n = ::write(master, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            if (dropping_)
                std::fprintf(stderr, "gps-sim: the line is being read again\n");
            dropping_ = false;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            fail("cannot write to the pseudo-terminal");
        if (dropping_)
            return true;  // still full: drop without waiting
        pollfd waits[2] = {{master, POLLOUT, 0}, {stopSignalDescriptor(), POLLIN, 0}};
        // A timeout with neither room nor a stop signal marks the line as dropped and discards the
        // rest of bytes; readiness on either descriptor loops back to retry or to stop.
        if (::poll(waits, 2, kFullWaitMs) == 0) {
            std::fprintf(stderr, "gps-sim: nobody reads %s; dropping output until someone does\n",
                         line_.slavePath().c_str());
            dropping_ = true;
            return true;
        }
    }
    return !stopRequested();
}

void PseudoTerminalOutput::hangUp()
{
    line_.hangUp();
}

}  // namespace gps_sim
