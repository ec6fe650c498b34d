/*
 * Reads a serial port raw and, for each complete "$GPRMC" line, appends one record line with the
 * sentence's UTC second and the monotonic time of the read that delivered its line end. rmcSecond
 * splits a line into its first ten comma fields and turns the time and date fields into seconds
 * since the epoch. runFloorReader waits in poll, reads in blocks, builds lines in `current` and
 * writes one entry per parsed line. It runs until the port hangs up or a read or record write
 * fails.
 */
#include "bench/floor_reader.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

#include "bench/stats.h"

namespace bench {

namespace {

// The UTC second of a "$GPRMC,hhmmss.ss,A,...,ddmmyy,..." line; -1 when it has none.
long long rmcSecond(std::string_view line)
{
    // Only the first ten fields are split: field 1 is hhmmss(.ss) and field 9 is ddmmyy; later
    // fields are never looked at.
    std::string_view fields[10];
    std::size_t count = 0;
    for (std::size_t start = 0; count < 10;) {
        const std::size_t comma = line.find(',', start);
        // With no comma left, the field runs to the end of the line.
        fields[count++] = line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    // Fewer than ten fields, a time shorter than hhmmss or a date that is not six characters gives
    // -1.
    if (count < 10 || fields[1].size() < 6 || fields[9].size() != 6)
        return -1;
    // Two digits at `at` as a number, e.g. "235959" at 2 gives 59.
    const auto two = [](std::string_view text, std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
    std::tm when{};
    when.tm_hour = two(fields[1], 0);
    when.tm_min = two(fields[1], 2);
    when.tm_sec = two(fields[1], 4);
    when.tm_mday = two(fields[9], 0);
    when.tm_mon = two(fields[9], 2) - 1;
    // tm_year counts from 1900, so yy is read as 20yy: "24" gives 124.
    when.tm_year = 100 + two(fields[9], 4);
    // timegm reads the fields as UTC, not local time; the fraction is dropped, so "123456.78"
    // counts as 12:34:56.
    return static_cast<long long>(timegm(&when));
}

}  // namespace

int runFloorReader(const std::string& port, const std::string& record)
{
    const int line = ::open(port.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // O_APPEND puts each entry at the end and keeps earlier lines.
    const int out = ::open(record.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (line < 0 || out < 0) {
        std::perror("floor reader: open");
        return 1;
    }
    // Raw mode only when the port answers as a terminal; otherwise reading goes on with its
    // settings as they are.
    termios raw{};
    if (::tcgetattr(line, &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(line, TCSANOW, &raw);
    }

    std::string current;  // the line read so far
    char buffer[4096];
    for (;;) {
        pollfd ready{line, POLLIN, 0};
        if (::poll(&ready, 1, -1) < 0)
            continue;
        const ssize_t n = ::read(line, buffer, sizeof buffer);
        // Taken once per read, before scanning, so every line end in this block carries the time
        // the block arrived.
        const std::int64_t readNs = monotonicNow();
        // n == 0 means the other side hung up; EAGAIN and EINTR go back to poll, and with n < 0
        // the loop below does not run.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
            return 0;  // hung up
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] != '\n') {
                // Capped at 1024 characters so a stream with no line ends cannot grow it without
                // bound.
                if (current.size() < 1024)
                    current += buffer[i];
                continue;
            }
            if (current.starts_with("$GPRMC,"))
                if (const long long second = rmcSecond(current); second >= 0) {
                    const std::time_t moment = static_cast<std::time_t>(second);
                    std::tm utc{};
                    char time[32];
                    // The fraction is always ".000" since the second is whole, as in the stamped
                    // format.
                    std::strftime(time, sizeof time, "%Y-%m-%dT%H:%M:%S.000Z", gmtime_r(&moment, &utc));
                    char entry[96];
                    const int length = std::snprintf(entry, sizeof entry, "floor %s mono=%lld\n", time,
                                                     static_cast<long long>(readNs));
                    // One write per entry, so it lands whole; a short write ends the reader with
                    // status 1.
                    if (::write(out, entry, static_cast<std::size_t>(length)) != length)
                        return 1;
                }
            // Cleared at every line end, RMC or not.
            current.clear();
        }
    }
}

}  // namespace bench
