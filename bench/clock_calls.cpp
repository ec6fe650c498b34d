/*
 * Follows a record file that the clock harness's interposer appends to, and turns its stamped
 * lines into ClockCall values. The constructor watches the file's folder with inotify, so the file
 * may appear only later. take drains the pending change events, reads what was appended since the
 * last position, and if nothing new is there, waits in poll on the inotify descriptor until a
 * change or the deadline. readNew keeps the read offset and any unfinished last line between
 * calls, so each recorded call is returned once.
 */
#include "bench/clock_calls.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <stdexcept>
#include <string_view>

#include "bench/stats.h"
#include "tests/support/clock_harness.h"

namespace bench {

namespace {

// How the clock harness's interposer ends a record line when asked to stamp calls.
constexpr std::string_view kStamp = "mono=";

}  // namespace

// With no slash, rfind gives npos and npos + 1 wraps to 0, so "clock-record" watches "." and keeps
// the whole path as the name.
ClockCallLog::ClockCallLog(std::string path) : path_(std::move(path))
{
    const auto slash = path_.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path_.substr(0, slash);
    name_ = path_.substr(slash + 1);
    // Non-blocking, so the drain loop in take ends as soon as no events are queued.
    inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ < 0 || inotify_add_watch(inotify_, folder.c_str(), IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE) < 0)
        throw std::runtime_error("cannot watch " + folder);
}

ClockCallLog::~ClockCallLog()
{
    if (inotify_ >= 0)
        ::close(inotify_);
}

// Reopens the file on each look and reads from offset_ to its current end. A file that does not
// exist yet gives no calls and leaves the position as it was.
std::vector<ClockCall> ClockCallLog::readNew()
{
    std::vector<ClockCall> calls;
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return calls;
    char buffer[8192];
    for (ssize_t n; (n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(offset_))) > 0;) {
        offset_ += static_cast<std::uint64_t>(n);
        partial_.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);

    // Whole lines only; a line still being written waits for the next look.
    const std::size_t whole = partial_.rfind('\n') + 1;  // 0 when there is none
    // Lines without a "mono=" stamp are skipped. The number after the last "mono=" is the call's
    // time, and the requested UTC is floored, so 12.7 s becomes 12.
    for (const testsupport::ClockSetting& setting : testsupport::parseClockSettings(partial_.substr(0, whole))) {
        const std::size_t stamp = setting.detail.rfind(kStamp);
        if (stamp == std::string::npos)
            continue;
        ClockCall call{setting.call, std::stoll(setting.detail.substr(stamp + kStamp.size())), std::nullopt};
        if (setting.utc)
            call.utc = std::chrono::floor<std::chrono::seconds>(*setting.utc).time_since_epoch().count();
        calls.push_back(std::move(call));
    }
    // Drops only the whole lines, keeping an unfinished tail for the next look.
    partial_.erase(0, whole);
    return calls;
}

std::vector<ClockCall> ClockCallLog::take(std::chrono::milliseconds timeout)
{
    // A zero timeout reads once and returns at once; that is takeNow.
    const std::int64_t deadline = monotonicNow() + timeout.count() * 1'000'000;
    for (;;) {
        // Drain the change events first, so that none that comes after the read is lost.
        char events[4096];
        while (::read(inotify_, events, sizeof events) > 0) {
        }
        std::vector<ClockCall> calls = readNew();
        const std::int64_t left = deadline - monotonicNow();
        if (!calls.empty() || left <= 0)
            return calls;
        pollfd watch{inotify_, POLLIN, 0};
        ::poll(&watch, 1, static_cast<int>((left + 999'999) / 1'000'000));
    }
}

}  // namespace bench
