#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace bench {

using UtcSeconds = std::chrono::sys_seconds;

// Sentences of a receiver with a fix, stamped `utc`.
std::string rmc(UtcSeconds utc);
std::string gga(UtcSeconds utc);
std::string gsa();
std::string gsv(int part);  // part 1 to 3 of three
std::string vtg();

// What a receiver sends in one second, in the order many send it: RMC, GGA, GSA, three GSV,
// VTG (seven lines, about 480 bytes).
std::string receiverBurst(UtcSeconds utc);
constexpr std::size_t kLinesPerBurst = 7;

// The stamp of the sentence that sets the clock in sample `index`: the English edition's
// hourly trigger is the sentence of hh:59:59 (it shows and sets the time one second on), the
// Dutch edition's the one of hh:00:00. Each sample takes the next hour, so every trigger sets
// a different time and the recorded calls tell which sample they belong to.
UtcSeconds englishTrigger(std::size_t index);
UtcSeconds dutchTrigger(std::size_t index);

}  // namespace bench
