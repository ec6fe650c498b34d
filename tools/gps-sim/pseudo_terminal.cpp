/*
 * Opens a pseudo-terminal pair, writes to the master and keeps the slave open in raw mode at 4800
 * baud, so sends never block on a reader that has gone away. A full queue costs one wait of at
 * most kFullWaitMs. After that, send() drops bytes at once until a write succeeds again, and
 * dropping_ carries that state from call to call. A stop signal ends both the write loop and the
 * wait.
 */
#include "tools/gps-sim/pseudo_terminal.h"

#include "tools/gps-sim/stop_signal.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace gps_sim {

namespace {

[[noreturn]] void fail(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

PseudoTerminal::PseudoTerminal()
{
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0)
        fail("cannot open a pseudo-terminal");
    // Any failure after the master is open closes what has been opened so far, because the
    // destructor does not run when the constructor throws.
    try {
        if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
            fail("cannot unlock the pseudo-terminal");
        char name[128];
        if (::ptsname_r(master_, name, sizeof name) != 0)
            fail("cannot name the pseudo-terminal");
        slavePath_ = name;
        // A non-blocking master makes write() fail with EAGAIN on a full line instead of stalling
        // the simulator.
        if (::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK) != 0)
            fail("cannot make the pseudo-terminal non-blocking");

        slave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (slave_ < 0)
            fail("cannot open the pseudo-terminal's slave");
        // Raw, like a serial line at 4800 8N1: no CR to LF translation, no echo.
        termios settings{};
        if (::tcgetattr(slave_, &settings) != 0)
            fail("cannot read the pseudo-terminal's settings");
        ::cfmakeraw(&settings);
        ::cfsetspeed(&settings, B4800);
        if (::tcsetattr(slave_, TCSANOW, &settings) != 0)
            fail("cannot set the pseudo-terminal raw");
    } catch (...) {
        hangUp();
        throw;
    }
}

PseudoTerminal::~PseudoTerminal()
{
    hangUp();
}

bool PseudoTerminal::send(std::string_view bytes)
{
    if (master_ < 0)
        return false;
    while (!bytes.empty() && !stopRequested()) {
        const ssize_t n = ::write(master_, bytes.data(), bytes.size());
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
        pollfd waits[2] = {{master_, POLLOUT, 0}, {stopSignalDescriptor(), POLLIN, 0}};
        // poll returns early when the master has room or a stop signal arrives; the loop then
        // retries the write or ends on the stop check. Only a full timeout switches to dropping,
        // and the unsent rest of bytes is discarded.
        if (::poll(waits, 2, kFullWaitMs) == 0) {
            std::fprintf(stderr, "gps-sim: nobody reads %s; dropping output until someone does\n",
                         slavePath_.c_str());
            dropping_ = true;
            return true;
        }
    }
    return !stopRequested();
}

void PseudoTerminal::hangUp()
{
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
    slave_ = master_ = -1;
}

}  // namespace gps_sim
