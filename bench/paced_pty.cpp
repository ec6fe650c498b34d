/*
 * Feeds bytes into the master side of a pseudo-terminal at the times a serial line at the given
 * rate would deliver them, and tells how many the program has yet to read. write derives each
 * byte's due time from a start and the per-byte time, sleeps until the next byte is due, then
 * writes all bytes due up to one tick ahead in one call. It stamps the requested byte indexes and
 * returns when the next byte would be due, so a caller can chain writes on one schedule.
 */
#include "bench/paced_pty.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "bench/stats.h"

namespace bench {

namespace {

void sleepUntil(std::int64_t monotonicNs)
{
    const timespec when{static_cast<time_t>(monotonicNs / 1'000'000'000), static_cast<long>(monotonicNs % 1'000'000'000)};
    // An absolute sleep resumes with the same target after a signal, so no drift builds up.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr) == EINTR) {
    }
}

}  // namespace

PacedPty::Written PacedPty::write(std::string_view bytes, Pace pace, const std::vector<std::size_t>& marks,
                                  std::int64_t firstDueNs)
{
    Written result;
    result.marks.assign(marks.size(), 0);
    // A caller passing the previous endDueNs keeps one schedule even when writing falls behind.
    const std::int64_t start = firstDueNs != 0 ? firstDueNs : monotonicNow();
    const std::int64_t byteNs = pace.byteNs();
    // At 9600 baud byteNs is 1,041,666, so byte 3 is due at start + 3,124,998.
    const auto due = [&](std::size_t index) { return start + static_cast<std::int64_t>(index) * byteNs; };

    std::size_t sent = 0;
    while (sent < bytes.size()) {
        std::int64_t now = monotonicNow();
        if (due(sent) > now) {
            sleepUntil(due(sent));
            now = monotonicNow();
        }
        // Everything due by now, and within the tick after it.
        std::size_t end = bytes.size();
        if (byteNs > 0)
            end = std::min(bytes.size(), static_cast<std::size_t>((now + pace.tickNs - start) / byteNs) + 1);
        // At least one byte per write, so the loop always moves on.
        end = std::max(end, sent + 1);

        const std::int64_t before = monotonicNow();
        const ssize_t n = ::write(pty_.masterDescriptor(), bytes.data() + sent, end - sent);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN)
                throw std::runtime_error(std::string("write to the pseudo-terminal: ") + std::strerror(errno));
            // The pseudo-terminal is full: wait up to 100 ms for room, then retry the same bytes.
            pollfd room{pty_.masterDescriptor(), POLLOUT, 0};
            ::poll(&room, 1, 100);
            continue;
        }
        // A mark gets the time of the write that carried its byte; a short write leaves the rest
        // for the next round.
        for (std::size_t i = 0; i < marks.size(); ++i)
            if (marks[i] >= sent && marks[i] < sent + static_cast<std::size_t>(n))
                result.marks[i] = before;
        sent += static_cast<std::size_t>(n);
        if (sent == bytes.size())
            result.lateNs = std::max<std::int64_t>(0, before - due(sent - 1));
    }
    result.endDueNs = due(bytes.size());
    return result;
}

std::size_t PacedPty::waiting() const
{
    int count = 0;
    // FIONREAD on the slave side counts unread input; a failed query reports 0.
    if (::ioctl(pty_.slaveDescriptor(), FIONREAD, &count) != 0)
        return 0;
    return static_cast<std::size_t>(count);
}

}  // namespace bench
