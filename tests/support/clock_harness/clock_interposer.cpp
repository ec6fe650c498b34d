// The clock interposer: a preload library that stands in for the C library's clock setters
// in a program run by the clock harness. Every call that would set, step or steer the
// system clock is appended to the record file named by SOLVANE_CLOCK_RECORD and reported
// as a success; the real setter is never called. Read-only queries (clock_adjtime and
// friends with no mode bits, adjtime without a delta) go through to the C library.
//
// Record lines, one per call, written with a single append so concurrent calls never mix:
//   clock_settime 2024-03-14T15:15:07.250Z
//   settimeofday 2001-02-03T04:05:06.007Z
//   clock_adjtime 2024-03-14T16:15:07.250Z step       (ADJ_SETOFFSET: the time stepped to)
//   adjtimex - modes=0x0002                            (a change of rate or offset only)
//   adjtime - delta=1.500000
//   settimeofday - minuteswest=-60 dsttime=0           (the kernel's zone)
// Times are UTC, truncated to the millisecond.
//
// The start gate (SOLVANE_CLOCK_GATE) is interposer_gate.h's.
//
// Built without sanitizers and without the C++ runtime, so that it loads into any program.

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <sys/timex.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>

#include "tests/support/clock_harness/interposer_gate.h"

namespace {

// Copied at load time, so a program that clears its environment still records.
char recordPath[4096];

// The kernel refuses to set times before the epoch and after about the year 2232 (the
// largest time it keeps in nanoseconds, less thirty years of headroom for uptime).
constexpr std::int64_t kLargestSettableSecond =
    INT64_MAX / 1000000000 - std::int64_t{30} * 365 * 86400;

bool settable(std::int64_t second, std::int64_t fraction, std::int64_t fractionsPerSecond)
{
    return second >= 0 && second < kLargestSettableSecond && fraction >= 0
        && fraction < fractionsPerSecond;
}

// "2024-03-14T15:15:07.250Z" for a time since the epoch.
void formatUtc(char* out, std::size_t size, std::int64_t second, std::int64_t nanosecond)
{
    using namespace std::chrono;
    const sys_seconds moment{seconds{second}};
    const auto day = floor<days>(moment);
    const year_month_day date{day};
    const hh_mm_ss time{moment - day};
    snprintf(out, size, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
             static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
             static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
             static_cast<int>(time.seconds().count()), static_cast<int>(nanosecond / 1000000));
}

// Appends one line to the record file. False (errno set) when it cannot.
bool record(const char* line)
{
    if (recordPath[0] == '\0') {
        errno = EPERM;
        return false;
    }
    const int fd = open(recordPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const std::size_t length = strlen(line);
    const ssize_t written = write(fd, line, length);
    const int writeError = errno;
    close(fd);
    if (written != static_cast<ssize_t>(length)) {
        errno = written < 0 ? writeError : EIO;
        return false;
    }
    return true;
}

int recordTime(const char* call, std::int64_t second, std::int64_t nanosecond, const char* note)
{
    char time[64];
    formatUtc(time, sizeof time, second, nanosecond);
    char line[160];
    snprintf(line, sizeof line, "%s %s%s%s\n", call, time, note[0] ? " " : "", note);
    return record(line) ? 0 : -1;
}

int recordNote(const char* call, const char* note)
{
    char line[160];
    snprintf(line, sizeof line, "%s - %s\n", call, note);
    return record(line) ? 0 : -1;
}

// The C library's own function of that name. Looked up on first use; two threads racing
// here store the same value.
template <class Function>
Function next(Function& cache, const char* name)
{
    if (cache == nullptr)
        cache = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
    return cache;
}

int (*realClockAdjtime)(clockid_t, struct timex*);
int (*realAdjtime)(const timeval*, timeval*);

bool readOnlyModes(unsigned modes)
{
    return modes == 0 || modes == ADJ_OFFSET_SS_READ;
}

// The shared body of clock_adjtime, adjtimex and ntp_adjtime. A query is passed on with a
// fresh structure carrying the same read-only mode, never the caller's, so a mode changed
// by another thread in between cannot reach the kernel.
int adjust(const char* call, clockid_t clock, struct timex* request)
{
    if (request == nullptr) {
        errno = EFAULT;
        return -1;
    }
    const unsigned modes = request->modes;
    if (!readOnlyModes(modes)) {
        if (clock != CLOCK_REALTIME) {
            errno = EOPNOTSUPP;
            return -1;
        }
        if (modes & ADJ_SETOFFSET) {
            const std::int64_t perSecond = (modes & ADJ_NANO) ? 1000000000 : 1000000;
            const std::int64_t offsetFraction = request->time.tv_usec;
            if (offsetFraction < 0 || offsetFraction >= perSecond) {
                errno = EINVAL;
                return -1;
            }
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            std::int64_t nanosecond =
                now.tv_nsec + offsetFraction * (1000000000 / perSecond);
            std::int64_t second = now.tv_sec + request->time.tv_sec + nanosecond / 1000000000;
            nanosecond %= 1000000000;
            if (!settable(second, nanosecond, 1000000000)) {
                errno = EINVAL;
                return -1;
            }
            if (recordTime(call, second, nanosecond, "step") != 0)
                return -1;
        }
        if (modes & ~static_cast<unsigned>(ADJ_SETOFFSET | ADJ_NANO)) {
            char note[48];
            snprintf(note, sizeof note, "modes=0x%04x", modes);
            if (recordNote(call, note) != 0)
                return -1;
        }
    }
    const auto query = next(realClockAdjtime, "clock_adjtime");
    if (query == nullptr) {
        errno = ENOSYS;
        return -1;
    }
    struct timex state{};
    state.modes = readOnlyModes(modes) ? modes : 0;
    const int result = query(clock, &state);
    if (result >= 0)
        *request = state;
    return result;
}

__attribute__((constructor)) void atLoad()
{
    readRecordPath(recordPath, sizeof recordPath);
    passGate(recordPath);
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int clock_settime(clockid_t clock, const timespec* time)
{
    if (time == nullptr) {
        errno = EFAULT;
        return -1;
    }
    if (clock != CLOCK_REALTIME || !settable(time->tv_sec, time->tv_nsec, 1000000000)) {
        errno = EINVAL;
        return -1;
    }
    return recordTime("clock_settime", time->tv_sec, time->tv_nsec, "");
}

__attribute__((visibility("default"))) int settimeofday(const timeval* time,
                                                        const struct timezone* zone)
{
    if (time != nullptr && !settable(time->tv_sec, time->tv_usec, 1000000)) {
        errno = EINVAL;
        return -1;
    }
    if (zone != nullptr) {
        char note[64];
        snprintf(note, sizeof note, "minuteswest=%d dsttime=%d", zone->tz_minuteswest,
                 zone->tz_dsttime);
        if (recordNote("settimeofday", note) != 0)
            return -1;
    }
    if (time != nullptr)
        return recordTime("settimeofday", time->tv_sec, std::int64_t{time->tv_usec} * 1000, "");
    return 0;
}

__attribute__((visibility("default"))) int clock_adjtime(clockid_t clock, struct timex* request)
{
    return adjust("clock_adjtime", clock, request);
}

__attribute__((visibility("default"))) int adjtimex(struct timex* request)
{
    return adjust("adjtimex", CLOCK_REALTIME, request);
}

__attribute__((visibility("default"))) int ntp_adjtime(struct timex* request)
{
    return adjust("ntp_adjtime", CLOCK_REALTIME, request);
}

__attribute__((visibility("default"))) int adjtime(const timeval* delta, timeval* remaining)
{
    if (delta == nullptr) {
        const auto query = next(realAdjtime, "adjtime");
        if (query == nullptr) {
            errno = ENOSYS;
            return -1;
        }
        return query(nullptr, remaining);
    }
    const long long micros = static_cast<long long>(delta->tv_sec) * 1000000 + delta->tv_usec;
    const long long size = micros < 0 ? -micros : micros;
    char note[64];
    snprintf(note, sizeof note, "delta=%s%lld.%06lld", micros < 0 ? "-" : "", size / 1000000,
             size % 1000000);
    if (recordNote("adjtime", note) != 0)
        return -1;
    if (remaining != nullptr)
        *remaining = timeval{};
    return 0;
}

}  // extern "C"
