#pragma once

#include <QLocale>

#include "timesync/date_time.h"

namespace platform {

// The user's date, time and decimal separators as a locale writes them: the text between
// the first two fields of its short date format ("-" for "dd-MM-yyyy", "/" for "M/d/yy"),
// the same of its short time format (":" for "HH:mm", "." for "HH.mm"), and its decimal
// point. A format whose first two fields have nothing but blanks between them ("d MMM yyyy"
// of the C locale) keeps the default of timesync::DateTimeSeparators ("/", ":").
timesync::DateTimeSeparators separatorsOf(const QLocale& locale);

}  // namespace platform
