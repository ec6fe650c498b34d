/*
 * Turns stop signals into a flag and a byte in a non-blocking pipe, so polling code can wait on
 * the pipe's read end and pauseFor() can sleep until a deadline or a signal.
 */
#include "tools/gps-sim/stop_signal.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <system_error>

namespace gps_sim {

namespace {

int pipeEnds[2] = {-1, -1};
volatile std::sig_atomic_t stopped = 0;

extern "C" void onStopSignal(int)
{
    // The handler's write can change errno, which the interrupted code may be about to read.
    const int saved = errno;
    stopped = 1;
    const char byte = 1;
    // A full non-blocking pipe makes this write fail instead of hanging the handler; the flag is
    // already set.
    [[maybe_unused]] const ssize_t n = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

}  // namespace

void installStopSignals()
{
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot make a pipe");
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a blocked write returns at once
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        if (::sigaction(signal, &action, nullptr) != 0)
            throw std::system_error(errno, std::generic_category(), "cannot catch signals");
    }
}

int stopSignalDescriptor()
{
    return pipeEnds[0];
}

bool stopRequested()
{
    return stopped != 0;
}

bool pauseFor(Millis duration)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + duration;
    while (!stopRequested()) {
        const auto left = std::chrono::ceil<Millis>(until - Clock::now());
        if (left <= Millis(0))
            return true;
        pollfd stop{stopSignalDescriptor(), POLLIN, 0};
        ::poll(&stop, 1, static_cast<int>(std::min<Millis::rep>(left.count(), 60'000)));
    }
    return false;
}

}  // namespace gps_sim
