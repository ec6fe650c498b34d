#pragma once

#include <string>
#include <string_view>

#include "timesync/clock_mode.h"
#include "timesync/rmc_time.h"

namespace timesync {

// The texts the main window shows after each good sentence. All of them are plain ASCII,
// so they are the same bytes as UTF-8 and in any single-byte code page.

// A text shorter than two characters with "0" in front ("" -> "0", "5" -> "05"); a longer
// one unchanged, never cut.
std::string TwoDigits(std::string_view text);

// The computer's local date and time as "dd/mm/yyyy  hh:mm:ss" (two blanks between), with
// " UTC" or " Local" after it as the clock mode says. The digits are the local clock's in
// either mode; the ending only names the mode.
std::string FormatComputerTime(const ComputerTime& computerTime, ClockMode clockMode);

// The GPS date and time as "dd/mm/yyyy  hh:mm:ss UTC". English edition: with saveTime on
// ("No date change") the date is the computer's local date, the time still the GPS time.
std::string FormatGpsTime(const GpsTime& gpsTime, bool saveTime, const ComputerTime& computerTime);

// The GPS date and time as the Dutch edition shows it: always the GPS date.
std::string FormatGpsTime(const GpsTime& gpsTime);

// The caption the English edition gives Label1, the label of the GPS box, at each good
// sentence.
std::string_view label1Caption(bool saveTime);

}  // namespace timesync
