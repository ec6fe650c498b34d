#pragma once

#include <string>

namespace testsupport {

enum class Edition { English, Dutch };

// A "$GPRMC" sentence of 30 June 2024 with the time field `time` ("125959.00"), without its
// line end.
inline std::string rmcOf30June2024(const std::string& time)
{
    return "$GPRMC," + time + ",A,5213.025,N,00527.104,E,000.0,000.0,300624,001.1,W*6A";
}

// What a receiver sends so that `edition` takes `sentence` (no line end) in. The English
// edition reads lines: a line end before the sentence ends what the receiver may have left
// unfinished, also a line whose CR was the last byte before the length limit. The Dutch
// edition frames packets: the "$G" of a next sentence completes the sentence's packet.
inline std::string framedFor(Edition edition, const std::string& sentence)
{
    if (edition == Edition::English)
        return "\r\n\r\n" + sentence + "\r\n";
    return sentence + "\r\n$GPGGA,,,,,,0,00,,,M,,M,,*66\r\n";
}

}  // namespace testsupport
