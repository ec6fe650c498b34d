// The benchmark's clock interposer: a preload library for the clock harness
// (`clock-harness --interposer`), in place of the test suite's. Like that one it answers every
// call that would set, step or steer the system clock with success and never passes one on;
// in addition each record line carries the monotonic time of the call, so the benchmark can
// tell how long after a sentence's last byte the program asked for the clock.
//
// Record lines, one per call, appended to the file named by SOLVANE_CLOCK_RECORD with a single
// write:
//   clock_settime <monotonic ns> <requested UTC: seconds.nanoseconds since the epoch>
//   settimeofday <monotonic ns> <requested UTC>          (or "-" when only the zone is given)
//   adjtimex <monotonic ns> -                            (any other setter: steering only)
//
// The start gate (SOLVANE_CLOCK_GATE) is the harness's, from interposer_gate.h.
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

#include "tests/support/clock_harness/interposer_gate.h"

namespace {

char recordPath[4096];  // copied at load time: the program may clear its environment

long long monotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Appends one line: "<call> <monotonic ns> <utc>\n". The time is taken first, so the file's
// cost is not counted.
int record(const char* call, const char* utc)
{
    const long long when = monotonicNow();
    if (recordPath[0] == '\0') {
        errno = EPERM;
        return -1;
    }
    char line[160];
    const int length = snprintf(line, sizeof line, "%s %lld %s\n", call, when, utc);
    const int fd = open(recordPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    const ssize_t written = write(fd, line, static_cast<size_t>(length));
    close(fd);
    if (written != length) {
        errno = EIO;
        return -1;
    }
    return 0;
}

int recordTime(const char* call, long long second, long long nanosecond)
{
    char utc[64];
    snprintf(utc, sizeof utc, "%lld.%09lld", second, nanosecond);
    return record(call, utc);
}

// A read-only query of the kernel's clock state, made with a fresh structure so that no mode
// bit of the caller's can reach the kernel.
int queryAdjtime(clockid_t clock, struct timex* request)
{
    using Query = int (*)(clockid_t, struct timex*);
    const auto query = reinterpret_cast<Query>(dlsym(RTLD_NEXT, "clock_adjtime"));
    if (query == nullptr) {
        errno = ENOSYS;
        return -1;
    }
    struct timex state{};
    state.modes = request->modes == ADJ_OFFSET_SS_READ ? ADJ_OFFSET_SS_READ : 0;
    const int result = query(clock, &state);
    if (result >= 0)
        *request = state;
    return result;
}

int adjust(const char* call, clockid_t clock, struct timex* request)
{
    if (request == nullptr) {
        errno = EFAULT;
        return -1;
    }
    if (request->modes != 0 && request->modes != ADJ_OFFSET_SS_READ) {
        if (record(call, "-") != 0)
            return -1;
        request->modes = 0;  // answer with the unchanged state
    }
    return queryAdjtime(clock, request);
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
    if (clock != CLOCK_REALTIME || time->tv_nsec < 0 || time->tv_nsec >= 1000000000) {
        errno = EINVAL;
        return -1;
    }
    return recordTime("clock_settime", time->tv_sec, time->tv_nsec);
}

__attribute__((visibility("default"))) int settimeofday(const timeval* time, const struct timezone*)
{
    if (time == nullptr)
        return record("settimeofday", "-");
    return recordTime("settimeofday", time->tv_sec, static_cast<long long>(time->tv_usec) * 1000);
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
    if (delta != nullptr) {
        if (record("adjtime", "-") != 0)
            return -1;
        if (remaining != nullptr)
            *remaining = timeval{};
        return 0;
    }
    using Query = int (*)(const timeval*, timeval*);
    const auto query = reinterpret_cast<Query>(dlsym(RTLD_NEXT, "adjtime"));
    if (query == nullptr) {
        errno = ENOSYS;
        return -1;
    }
    return query(nullptr, remaining);
}

}  // extern "C"
