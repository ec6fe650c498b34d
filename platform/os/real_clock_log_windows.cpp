// The clock log on Windows: the Application event log, under the source name "solvane".
#include "platform/os/real_clock_log.h"

#include <windows.h>

#include <string>

#include "clock_log_messages_windows.h"  // the entries' ids, made from clock_log_messages_windows.mc
#include "platform/os/wide_text_windows.h"

namespace platform {

namespace {

class EventLogClockLog final : public timesync::ClockLog {
public:
    // A source that is not registered still logs: the viewer then shows the line as the
    // entry's text with a note that the source has no message file. Registered (by the
    // installer), its message file is solvane.exe, whose message table gives each entry's id
    // the text "%1": the line.
    EventLogClockLog() : source_(RegisterEventSourceW(nullptr, wideFromUtf8(kClockLogTag).c_str())) {}
    ~EventLogClockLog() override
    {
        if (source_ != nullptr)
            DeregisterEventSource(source_);
    }
    EventLogClockLog(const EventLogClockLog&) = delete;
    EventLogClockLog& operator=(const EventLogClockLog&) = delete;

    void write(const timesync::ClockLogEntry& entry) override
    {
        if (source_ == nullptr)
            return;  // the log cannot be reached: the line is lost, nothing else
        const std::wstring line = wideFromUtf8(timesync::clockLogLine(entry));
        LPCWSTR strings[] = {line.c_str()};
        // A change of the system clock is information; a refused one a warning.
        const bool refused = static_cast<bool>(entry.refusal);
        ReportEventW(source_, refused ? EVENTLOG_WARNING_TYPE : EVENTLOG_INFORMATION_TYPE, 0,
                     refused ? SOLVANE_CLOCK_REFUSED : SOLVANE_CLOCK_SET, nullptr, 1, 0, strings, nullptr);
    }

private:
    HANDLE source_;
};

}  // namespace

std::unique_ptr<timesync::ClockLog> makeClockLog()
{
    return std::make_unique<EventLogClockLog>();
}

}  // namespace platform
