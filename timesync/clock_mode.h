#pragma once

namespace timesync {

// The UTC/Local choice is the item index of the main window's radio group RadioGroup1:
// item 0 asks that the computer's clock read UTC, item 1 (selected at start) that it read the
// zone's local time. Any index other than 0, none selected (-1) included, counts as local.
inline constexpr int kClockModeUtc = 0;
inline constexpr int kClockModeLocal = 1;

inline constexpr bool isUtcClockMode(int itemIndex)
{
    return itemIndex == kClockModeUtc;
}

}  // namespace timesync
