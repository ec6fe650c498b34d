/*
 * Formats NMEA sentences and the UTC time and date fields they carry.
 */
#include "tools/receiver/nmea_sentence.h"

#include <cstdio>

namespace receiver {

using namespace std::chrono;

std::string nmeaSentence(std::string_view body)
{
    unsigned char sum = 0;
    for (const char c : body)
        sum ^= static_cast<unsigned char>(c);
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string sentence;
    // Four extra bytes: "$", "*" and two hex digits. For example, body "A" has checksum 0x41,
    // giving "$A*41".
    sentence.reserve(body.size() + 4);
    sentence += '$';
    sentence += body;
    sentence += '*';
    sentence += hex[sum >> 4];
    sentence += hex[sum & 0xF];
    return sentence;
}

std::string timeField(sys_time<milliseconds> time, bool wholeSeconds)
{
    const hh_mm_ss hms{time - floor<days>(time)};
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d%02d", static_cast<int>(hms.hours().count()),
                  static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
    std::string field = text;
    if (!wholeSeconds) {
        // subseconds() are milliseconds here; dividing by 10 truncates them to hundredths, so 789
        // ms prints as ".78".
        std::snprintf(text, sizeof text, ".%02d", static_cast<int>(hms.subseconds().count() / 10));
        field += text;
    }
    return field;
}

std::string dateField(sys_days day)
{
    const year_month_day date{day};
    char text[16];
    std::snprintf(text, sizeof text, "%02u%02u%02d", static_cast<unsigned>(date.day()),
                  static_cast<unsigned>(date.month()), (static_cast<int>(date.year()) % 100 + 100) % 100);
    return text;
}

}  // namespace receiver
