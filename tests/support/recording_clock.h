#pragma once

#include <cstdint>
#include <vector>

#include "timesync/system_clock.h"

namespace testsupport {

// A system clock that never touches the real one: it keeps every record it is asked to set,
// in order, and answers with a bias and a success that the test chooses. Single-threaded,
// like the windows that use it.
class RecordingClock : public timesync::SystemClock {
public:
    std::int32_t bias = 0;     // minutes, UTC = local time + bias (-600: ten hours east)
    bool refuse = false;       // when set, setSystemTime records the request and fails
    std::vector<timesync::ClockRecord> records;  // every request, refused ones included
    mutable int biasReads = 0;

    std::int32_t biasMinutes() const override
    {
        ++biasReads;
        return bias;
    }

    bool setSystemTime(const timesync::ClockRecord& utc) override
    {
        records.push_back(utc);
        return !refuse;
    }
};

}  // namespace testsupport
