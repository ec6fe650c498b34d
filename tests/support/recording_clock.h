#pragma once

#include <chrono>
#include <cstdint>
#include <system_error>
#include <vector>

#include "timesync/clock_log.h"
#include "timesync/system_clock.h"

namespace testsupport {

// A system clock that never touches the real one: it keeps every record it is asked to set,
// in order, and answers with a bias, a time and a success that the test chooses. An accepted
// setting moves its time to the moment the record names, as the real clock's would (one that
// names none leaves it). Single-threaded, like the windows that use it.
class RecordingClock : public timesync::SystemClock {
public:
    std::int32_t bias = 0;     // minutes, UTC = local time + bias (-600: ten hours east)
    std::chrono::system_clock::time_point now{};  // what utcNow() answers (UTC)
    bool refuse = false;       // when set, setSystemTime records the request and fails with EPERM
    std::vector<timesync::ClockRecord> records;  // every request, refused ones included
    mutable int biasReads = 0;

    std::int32_t biasMinutes() const override
    {
        ++biasReads;
        return bias;
    }

    std::chrono::system_clock::time_point utcNow() const override { return now; }

    std::error_code setSystemTime(const timesync::ClockRecord& utc) override
    {
        records.push_back(utc);
        if (refuse)
            return std::make_error_code(std::errc::operation_not_permitted);
        if (const auto moment = timesync::clockRecordTime(utc))
            now = *moment;
        return {};
    }
};

// A clock log that keeps every entry, in order.
class RecordingClockLog : public timesync::ClockLog {
public:
    std::vector<timesync::ClockLogEntry> entries;

    void write(const timesync::ClockLogEntry& entry) override { entries.push_back(entry); }
};

}  // namespace testsupport
