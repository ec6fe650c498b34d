#pragma once

#include "timesync/date_time.h"

class QLocale;

namespace solvane {

// The user's date separator, time separator and decimal point, as a locale writes dates,
// times and numbers ("/", ":" and "." in the C locale; ".", ":" and "," in German). A locale
// whose short date or time format has no separator between its fields keeps "/" or ":".
timesync::DateTimeSeparators separatorsOf(const QLocale& locale);

}  // namespace solvane
