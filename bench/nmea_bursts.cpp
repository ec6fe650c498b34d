/*
 * Builds the NMEA sentences of a receiver with a fix and the trigger stamps that tell samples
 * apart. Each body goes through the receiver tool's nmeaSentence for its framing and checksum,
 * then gets CRLF. Only RMC and GGA carry the time; the other lines are fixed text. receiverBurst
 * joins them in one second's order.
 */
#include "bench/nmea_bursts.h"

#include "tools/receiver/nmea_sentence.h"

namespace bench {

namespace {

using namespace std::chrono;

// The benchmark's samples start on 1 July 2024 at midnight UTC.
constexpr sys_days kFirstDay = sys_days{year{2024} / July / 1};

// "$<body>*<checksum>\r\n".
std::string sentence(std::string_view body)
{
    return receiver::nmeaSentence(body) + "\r\n";
}

// "hhmmss.00" and "ddmmyy" of a time.
std::string timeField(UtcSeconds utc)
{
    return receiver::timeField(utc);
}

std::string dateField(UtcSeconds utc)
{
    // Only the day part feeds the date field.
    return receiver::dateField(floor<days>(utc));
}

}  // namespace

std::string rmc(UtcSeconds utc)
{
    return sentence("GPRMC," + timeField(utc) + ",A,5230.1234,N,00454.5678,E,0.0,0.0," + dateField(utc) + ",,,A");
}

std::string gga(UtcSeconds utc)
{
    return sentence("GPGGA," + timeField(utc) + ",5230.1234,N,00454.5678,E,1,08,0.9,10.0,M,46.0,M,,");
}

std::string gsa()
{
    return sentence("GPGSA,A,3,04,05,09,12,24,25,29,31,,,,,1.8,0.9,1.5");
}

std::string gsv(int part)
{
    static constexpr const char* kParts[] = {
        "GPGSV,3,1,11,04,42,123,45,05,18,067,38,09,63,281,47,12,30,202,41",
        "GPGSV,3,2,11,24,11,043,33,25,55,098,46,29,27,310,40,31,08,155,29",
        "GPGSV,3,3,11,02,05,012,,17,03,250,,20,02,180,",
    };
    // Parts 1 to 3 index 0 to 2; part 4 wraps to the first.
    return sentence(kParts[(part - 1) % 3]);
}

std::string vtg()
{
    return sentence("GPVTG,0.0,T,,M,0.0,N,0.0,K,A");
}

std::string receiverBurst(UtcSeconds utc)
{
    return rmc(utc) + gga(utc) + gsa() + gsv(1) + gsv(2) + gsv(3) + vtg();
}

UtcSeconds englishTrigger(std::size_t index)
{
    // Index i stamps hh:59:59 of hour i from the first midnight, e.g. index 2 gives 02:59:59;
    // indexes past 23 run into later days.
    return kFirstDay + hours{index} + minutes{59} + seconds{59};
}

UtcSeconds dutchTrigger(std::size_t index)
{
    // On the hour, e.g. index 2 gives 02:00:00, one second after the English stamp of index 1.
    return kFirstDay + hours{index};
}

}  // namespace bench
