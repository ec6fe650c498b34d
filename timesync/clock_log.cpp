#include "timesync/clock_log.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

namespace timesync {

namespace {

std::string utcText(const ClockRecord& r)
{
    char text[48];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%03u UTC", unsigned{r.wYear},
                  unsigned{r.wMonth}, unsigned{r.wDay}, unsigned{r.wHour}, unsigned{r.wMinute},
                  unsigned{r.wSecond}, unsigned{r.wMilliseconds});
    return text;
}

// Seconds with three decimals and a sign always: "+1.250 s", "-0.004 s".
std::string secondsText(std::chrono::milliseconds difference)
{
    const std::int64_t ms = difference.count();
    // The magnitude in unsigned arithmetic, so that the most negative count has one too.
    const std::uint64_t size = ms < 0 ? 0 - static_cast<std::uint64_t>(ms) : static_cast<std::uint64_t>(ms);
    char text[48];
    std::snprintf(text, sizeof text, "%c%" PRIu64 ".%03u s", ms < 0 ? '-' : '+', size / 1000,
                  static_cast<unsigned>(size % 1000));
    return text;
}

// The system's text for an error, kept to one line: some systems end it with a line break.
std::string reasonText(const std::error_code& error)
{
    std::string text = error.message();
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    while (!text.empty() && (text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    return text;
}

}  // namespace

std::string clockLogLine(const ClockLogEntry& entry)
{
    std::string line = entry.refusal ? "clock not set: " : "clock set: ";
    line += utcText(entry.utc);
    line += entry.utcMode ? ", mode UTC" : ", mode Local";
    line += ", GPS minus computer " + secondsText(entry.gpsMinusComputer);
    if (entry.refusal)
        line += "; refused: " + reasonText(entry.refusal) + " (error " + std::to_string(entry.refusal.value()) + ")";
    return line;
}

}  // namespace timesync
