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
// Times are UTC, truncated to the millisecond. With SOLVANE_CLOCK_STAMP=monotonic (the
// benchmarks) each line also ends in the monotonic time at which the call was made,
// " mono=<nanoseconds>", so that a caller can tell how long after some event it came.
//
// The start gate: when SOLVANE_CLOCK_GATE is "<ready-fd>:<go-fd>", the library checks at
// load time, before the program's main, that it is the one the program's calls to the
// setters reach and that it has a record file, writes "ok <pid>\n" (or "refused <why>\n")
// to the ready descriptor and waits for a 'g' byte on the go descriptor. Anything else
// (the harness refused or vanished) ends the process before main. The variable is removed
// and the descriptors closed, so processes the program starts are not gated again.
//
// Built without sanitizers and without the C++ runtime, so that it loads into any program.

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/timex.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>

namespace {

constexpr const char* kRecordVariable = "SOLVANE_CLOCK_RECORD";
constexpr const char* kGateVariable = "SOLVANE_CLOCK_GATE";

// Copied at load time, so a program that clears its environment still records.
char recordPath[4096];

// Whether record lines carry the monotonic time of their call (SOLVANE_CLOCK_STAMP).
bool stampCalls = false;

// " mono=<ns>" for now, or "" when calls are not stamped.
struct Stamp {
    char text[32] = "";
};

Stamp stampNow()
{
    Stamp stamp;
    if (stampCalls) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        snprintf(stamp.text, sizeof stamp.text, " mono=%lld",
                 static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    }
    return stamp;
}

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

// The record file, opened with the first record and kept open: the real setters are one
// system call, and a stand-in that opened and closed a file for every call would make a
// program that sets the clock often look slower than it is. The descriptor is checked
// against the file it was opened on before each use, so a program that closed it and got
// its number back for something else never has record lines written there.
struct RecordFile {
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
};
RecordFile recordFile;
pthread_mutex_t recordLock = PTHREAD_MUTEX_INITIALIZER;  // over recordFile and its writes

bool stillRecordFile(const RecordFile& file)
{
    struct stat status{};
    return file.fd >= 0 && fstat(file.fd, &status) == 0 && S_ISREG(status.st_mode)
        && status.st_dev == file.device && status.st_ino == file.inode;
}

// The record file's descriptor, or -1 (errno set).
int recordDescriptor()
{
    if (stillRecordFile(recordFile))
        return recordFile.fd;
    if (recordPath[0] == '\0') {
        errno = EPERM;
        return -1;
    }
    const int fd = open(recordPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    struct stat status{};
    if (fstat(fd, &status) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    // A descriptor kept from before is left alone: it may be the program's own by now.
    recordFile = RecordFile{fd, status.st_dev, status.st_ino};
    return fd;
}

// Appends one line to the record file with a single write. False (errno set) when it cannot.
bool record(const char* line)
{
    pthread_mutex_lock(&recordLock);
    const int fd = recordDescriptor();
    const std::size_t length = strlen(line);
    const ssize_t written = fd < 0 ? -1 : write(fd, line, length);
    const int error = written < 0 ? errno : EIO;
    pthread_mutex_unlock(&recordLock);
    if (written != static_cast<ssize_t>(length)) {
        errno = error;
        return false;
    }
    return true;
}

int recordTime(const char* call, std::int64_t second, std::int64_t nanosecond, const char* note)
{
    const Stamp stamp = stampNow();
    char time[64];
    formatUtc(time, sizeof time, second, nanosecond);
    char line[192];
    snprintf(line, sizeof line, "%s %s%s%s%s\n", call, time, note[0] ? " " : "", note, stamp.text);
    return record(line) ? 0 : -1;
}

int recordNote(const char* call, const char* note)
{
    const Stamp stamp = stampNow();
    char line[192];
    snprintf(line, sizeof line, "%s - %s%s\n", call, note, stamp.text);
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

// True when the program's calls to `name` reach this library rather than another one
// earlier in the lookup order (the program itself, or another preloaded library).
bool reachesUs(const char* name)
{
    Dl_info self{};
    Dl_info found{};
    void* const symbol = dlsym(RTLD_DEFAULT, name);
    return symbol != nullptr
        && dladdr(reinterpret_cast<void*>(&reachesUs), &self) != 0
        && dladdr(symbol, &found) != 0 && found.dli_fbase == self.dli_fbase;
}

void writeAll(int fd, const char* text)
{
    std::size_t left = strlen(text);
    while (left > 0) {
        const ssize_t n = write(fd, text, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text += n;
        left -= static_cast<std::size_t>(n);
    }
}

__attribute__((constructor)) void atLoad()
{
    if (const char* path = getenv(kRecordVariable);
        path != nullptr && path[0] == '/' && strlen(path) < sizeof recordPath)
        strcpy(recordPath, path);
    const char* stamp = getenv("SOLVANE_CLOCK_STAMP");
    stampCalls = stamp != nullptr && strcmp(stamp, "monotonic") == 0;

    const char* gate = getenv(kGateVariable);
    if (gate == nullptr)
        return;
    int ready = -1;
    int go = -1;
    const bool parsed = sscanf(gate, "%d:%d", &ready, &go) == 2 && ready >= 0 && go >= 0;
    unsetenv(kGateVariable);
    if (!parsed)
        _exit(125);

    const char* const setters[] = {"clock_settime", "settimeofday", "clock_adjtime",
                                   "adjtimex", "ntp_adjtime", "adjtime"};
    char verdict[128];
    snprintf(verdict, sizeof verdict, "ok %ld\n", static_cast<long>(getpid()));
    if (recordPath[0] == '\0')
        snprintf(verdict, sizeof verdict, "refused no absolute record file in %s\n",
                 kRecordVariable);
    for (const char* setter : setters)
        if (!reachesUs(setter)) {
            snprintf(verdict, sizeof verdict,
                     "refused %s is taken by the program or another library\n", setter);
            break;
        }
    writeAll(ready, verdict);
    close(ready);

    char answer = 0;
    ssize_t n;
    do
        n = read(go, &answer, 1);
    while (n < 0 && errno == EINTR);
    close(go);
    if (n != 1 || answer != 'g')
        _exit(125);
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
