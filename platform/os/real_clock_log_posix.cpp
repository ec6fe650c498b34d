// The clock log on POSIX systems: syslog(3), which sends each line to the local log socket
// (/dev/log on Linux).
#include "platform/os/real_clock_log.h"

#include <syslog.h>

#include <string>

namespace platform {

namespace {

class SyslogClockLog final : public timesync::ClockLog {
public:
    // The socket is opened with the first line. No LOG_CONS: a log that cannot be reached must
    // not send the line to the system console instead.
    SyslogClockLog() { ::openlog(kClockLogTag, LOG_PID, LOG_USER); }
    ~SyslogClockLog() override { ::closelog(); }
    SyslogClockLog(const SyslogClockLog&) = delete;
    SyslogClockLog& operator=(const SyslogClockLog&) = delete;

    void write(const timesync::ClockLogEntry& entry) override
    {
        const std::string line = timesync::clockLogLine(entry);
        // A change of the system clock is worth a notice; a refused one a warning.
        ::syslog(entry.refusal ? LOG_WARNING : LOG_NOTICE, "%s", line.c_str());
    }
};

}  // namespace

std::unique_ptr<timesync::ClockLog> makeClockLog()
{
    return std::make_unique<SyslogClockLog>();
}

}  // namespace platform
