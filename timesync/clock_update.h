#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "timesync/clock_log.h"
#include "timesync/clock_mode.h"
#include "timesync/date_time.h"
#include "timesync/rmc_time.h"
#include "timesync/shared_texts.h"
#include "timesync/system_clock.h"

namespace timesync {

// What became of an update, for the window to show:
//   NotRun:  Edit1 held 15 characters or fewer; nothing was set, no box changes.
//   Updated: the clock was set; Edit2 takes the text of Edit_Data.
//   Refused: the system refused the clock; Edit_Data shows kUpdateFailedText, Edit2 keeps its text.
enum class UpdateResult { NotRun, Updated, Refused };

// Edit1 must hold at least this many characters for an update to run: a good sentence leaves
// the 24-character GPS text there, while "Bad data" and the empty box are shorter.
inline constexpr std::size_t kShortestUpdatableGpsText = 16;

// The window state an update reads, gathered by the window when the button is clicked or the
// hourly trigger fires.
struct ClockUpdateInput {
    std::size_t edit1Length = 0;  // characters in Edit1 now; only the length counts
    GpsTime gpsTime;
    ComputerTime computerTime;  // read only with saveTime in the Long variant
    bool saveTime = false;      // "No date change"; the Dutch edition has none and passes false
    ClockMode clockMode = ClockMode::Local;
    RmcVariant variant = RmcVariant::Long;
};

// The update behind the window's Button1Click. Past the guard on Edit1's length it builds the
// value from GpsTime's time of day and date (Long with saveTime: ComputerTime's date instead;
// Short: one second later than GpsTime, with every carry) and hands it to SetClock.
// Fields that form no date and time throw ConvertError before the clock is touched; its
// message quotes the date and time with "'" in the Long variant and "''" in the Short one,
// joined by the user's separators. UI thread; reads the clock's bias and sets it at most once
// each, and writes one entry to the log for each setting.
UpdateResult runClockUpdate(const ClockUpdateInput& input, SystemClock& clock, ClockLog& log,
                            const DateTimeSeparators& separators = {});

// Sets the system clock from a value that holds GPS time in UTC, after two corrections by the
// zone bias B (minutes, UTC = local + B), read once from the clock:
// - computerTime given (Long variant with "No date change"): the value carries the
//   computer's local date with the GPS time of day, and the date becomes the UTC date. The
//   computer's moment in UTC (its local date, hour and minute, plus B) picks it: the value
//   lands on the day that puts it within twelve hours of that moment. So one day comes off
//   when local midnight has passed and UTC midnight not yet, one day is added in the
//   opposite case, and a GPS time just past UTC midnight beside a computer clock just short
//   of it still gets the new UTC date.
// - clock mode UTC: B minutes are added, so the local clock will read UTC.
// The result, rounded to the millisecond, goes to setSystemTime as a record with
// milliseconds 0 and day of week 0, right after the clock's own UTC time is read. The log
// then gets one entry: the record, the mode, how far the clock was off before (the record
// minus that reading) and, when the system refused, its reason. True when it accepted.
bool SetClock(DateTime value, SystemClock& clock, ClockLog& log, ClockMode clockMode,
              const std::optional<ComputerTime>& computerTime = std::nullopt);

// The hourly update runs after a good sentence whose stored minute and second are both 0:
// for the Long variant that is the time advanced by one second, for Short the time as sent.
inline bool isHourlyTrigger(const GpsTime& gpsTime)
{
    return gpsTime.minute == 0 && gpsTime.second == 0;
}

}  // namespace timesync
