#pragma once

#include <memory>

#include "timesync/local_time_source.h"

namespace platform {

// The computer's current local date and time, with milliseconds, read from the OS clock and
// split in the zone in force. Linux: CLOCK_REALTIME in TZ when set, else the system zone; each
// now() re-reads TZ (tzset). Windows: GetLocalTime, in the zone Windows is set to. Call from the UI thread (the zone functions of the C library
// are not thread-safe).
std::unique_ptr<timesync::LocalTimeSource> makeLocalTimeSource();

}  // namespace platform
