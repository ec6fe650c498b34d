#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace receiver {

// "$" + body + "*" + the checksum as two upper-case hex digits: the exclusive or of every
// byte of body. No line end.
std::string nmeaSentence(std::string_view body);

// The time of day field of `time` (UTC): hhmmss.ss with the hundredths truncated, as
// receivers print them, or hhmmss for a receiver that sends whole seconds.
std::string timeField(std::chrono::sys_time<std::chrono::milliseconds> time, bool wholeSeconds = false);

// The date field of `day`: ddmmyy.
std::string dateField(std::chrono::sys_days day);

}  // namespace receiver
