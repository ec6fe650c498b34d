#pragma once

#include <string_view>

#include "timesync/date_time.h"

namespace platform::win32 {

// The date, time and decimal separators of Windows format pictures: the text between the
// first two fields of the short date picture ("-" for "dd-MM-yyyy", "/" for "M/d/yyyy") and of
// the short time picture (":" for "HH:mm", "." for "H.mm"), without blanks around it, and the
// decimal symbol. Fields are runs of letters; text in single quotes is literal. Where a
// picture has nothing but blanks between its first fields, or a value is empty, the default
// of timesync::DateTimeSeparators stays.
timesync::DateTimeSeparators separatorsOf(std::wstring_view shortDate, std::wstring_view shortTime,
                                          std::wstring_view decimal);

// The separators of the user's locale (GetLocaleInfoEx of the user default).
timesync::DateTimeSeparators userSeparators();

}  // namespace platform::win32
