#pragma once

#include <string_view>

namespace timesync {

// The texts that both editions show in their main windows, kept together so that the editions
// say the same thing. Plain ASCII: the same bytes in UTF-8 and in any single-byte code page.

// Edit1 after a "$GPRMC" sentence whose time or date cannot be read.
inline constexpr std::string_view kBadDataText = "Bad data";

// Edit_Data when the system refused to set the clock.
inline constexpr std::string_view kUpdateFailedText = "Update failed";

// The two clock modes: the items of RadioGroup1, and the endings of the times shown (the GPS
// time always ends in UTC).
inline constexpr std::string_view kUtcText = "UTC";
inline constexpr std::string_view kLocalText = "Local";

}  // namespace timesync
