/*
 * Opens a non-blocking pseudo-terminal pair and, when asked, holds the slave open in raw mode.
 * hangUp() closes whichever descriptors are open and sets both to -1, so a second call, such as
 * the destructor's after an explicit hang-up, closes nothing.
 */
#include "tools/receiver/pseudo_terminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace receiver {

namespace {

[[noreturn]] void fail(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

PseudoTerminal::PseudoTerminal(Slave slave)
{
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_ < 0)
        fail("cannot open a pseudo-terminal");
    // A throw after the master is open would otherwise leave it open, since the destructor does
    // not run for a failed constructor.
    try {
        if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
            fail("cannot unlock the pseudo-terminal");
        char name[128];
        if (::ptsname_r(master_, name, sizeof name) != 0)
            fail("cannot name the pseudo-terminal");
        slavePath_ = name;
        if (slave == Slave::HeldRaw) {
            slave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
            if (slave_ < 0)
                fail("cannot open the pseudo-terminal's slave");
            termios settings{};
            if (::tcgetattr(slave_, &settings) != 0)
                fail("cannot read the pseudo-terminal's settings");
            ::cfmakeraw(&settings);
            if (::tcsetattr(slave_, TCSANOW, &settings) != 0)
                fail("cannot set the pseudo-terminal raw");
        }
    } catch (...) {
        hangUp();
        throw;
    }
}

PseudoTerminal::~PseudoTerminal()
{
    hangUp();
}

void PseudoTerminal::hangUp()
{
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
    slave_ = master_ = -1;
}

}  // namespace receiver
