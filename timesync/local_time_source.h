#pragma once

namespace timesync {

// A moment of the computer's local clock, split into calendar fields.
struct LocalDateTime {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// Where the computer's current local date and time come from. The real source reads the
// OS clock (platform/); tests inject fixed moments.
class LocalTimeSource {
public:
    virtual ~LocalTimeSource() = default;
    virtual LocalDateTime now() const = 0;
};

}  // namespace timesync
