#pragma once

namespace timesync {

// What the computer's clock is to show after an update: UTC, or the zone's local time.
enum class ClockMode { Utc, Local };

// The choice of the main window's radio group RadioGroup1, whose items are "UTC" (index 0)
// and "Local" (index 1, chosen at start). Any index other than 0, none chosen (-1) included,
// counts as Local. The window converts its item index here, once, and hands on the mode.
constexpr ClockMode clockModeOfItemIndex(int itemIndex)
{
    return itemIndex == 0 ? ClockMode::Utc : ClockMode::Local;
}

}  // namespace timesync
