#pragma once

#include "timesync/local_time_source.h"

namespace testsupport {

// The computer's local clock stopped at a moment the test sets; `moment` may be changed
// between calls.
class FixedLocalTime : public timesync::LocalTimeSource {
public:
    timesync::LocalDateTime moment;

    FixedLocalTime() = default;
    explicit FixedLocalTime(const timesync::LocalDateTime& at) : moment(at) {}

    timesync::LocalDateTime now() const override { return moment; }
};

}  // namespace testsupport
