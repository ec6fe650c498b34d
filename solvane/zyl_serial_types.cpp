/*
 * Translates between TBaudRate and bits per second through one table whose entries follow the
 * enum's order, so an enumerator's value is its table index.
 */
#include "solvane/zyl_serial_types.h"

#include <cstddef>

namespace solvane {

namespace {

// In the order of TBaudRate.
constexpr std::int32_t kRates[] = {75, 110, 134, 150, 300, 600, 1200, 1800, 2400, 4800, 7200,
                                   9600, 14400, 19200, 38400, 57600, 115200, 128000, 230400,
                                   256000, 460800, 921600};

}  // namespace

TBaudRate IntToBaudRate(std::int32_t value)
{
    for (std::size_t i = 0; i < std::size(kRates); ++i)
        if (kRates[i] == value)
            return static_cast<TBaudRate>(i);
    // Unlisted numbers, such as 250000, 0 or negatives, give brCustom.
    return TBaudRate::brCustom;
}

std::int32_t BaudRateToInt(TBaudRate rate)
{
    const auto index = static_cast<std::size_t>(rate);
    return index < std::size(kRates) ? kRates[index] : 0;
}

}  // namespace solvane
