/*
 * Wraps a body as an NMEA sentence. The checksum covers the body's bytes only, leaving "$" and "*"
 * out, so body "A" gives "$A*41".
 */
#include "tools/gps-sim/nmea_sentence.h"

namespace gps_sim {

std::string nmeaSentence(std::string_view body)
{
    unsigned char sum = 0;
    for (const char c : body)
        sum ^= static_cast<unsigned char>(c);
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string sentence;
    sentence.reserve(body.size() + 4);
    sentence += '$';
    sentence += body;
    sentence += '*';
    sentence += hex[sum >> 4];
    sentence += hex[sum & 0xF];
    return sentence;
}

}  // namespace gps_sim
