#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// One clock call of a program, as the clock harness's interposer recorded it when told to
// stamp each call with the monotonic time (SOLVANE_CLOCK_STAMP=monotonic).
struct ClockCall {
    std::string call;                 // "clock_settime", "settimeofday", ...
    std::int64_t monotonicNs = 0;     // when the program made the call
    std::optional<std::int64_t> utc;  // the whole UTC second it asked for (epoch seconds)
};

// Follows a record file as the interposer appends to it, without polling: it waits for the
// file's changes (inotify on its folder). The file need not exist yet. One thread.
class ClockCallLog {
public:
    explicit ClockCallLog(std::string path);
    ~ClockCallLog();
    ClockCallLog(const ClockCallLog&) = delete;
    ClockCallLog& operator=(const ClockCallLog&) = delete;

    // The calls recorded since the last take; waits up to `timeout` for at least one.
    std::vector<ClockCall> take(std::chrono::milliseconds timeout);

    // Every call recorded so far, without waiting (advances the same position as take).
    std::vector<ClockCall> takeNow() { return take(std::chrono::milliseconds{0}); }

private:
    std::vector<ClockCall> readNew();

    std::string path_;
    std::string name_;
    int inotify_ = -1;
    std::uint64_t offset_ = 0;
    std::string partial_;
};

}  // namespace bench
