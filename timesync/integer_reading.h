#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace timesync {

// The one way every text the programs turn into a number is read: leading spaces (spaces
// only), an optional "+" or "-", then either decimal digits, or hexadecimal digits after "$",
// "x", "X", "0x" or "0X", and nothing after them. Decimal must fit a signed 32-bit integer;
// hexadecimal may have at most eight significant digits and is taken as a 32-bit pattern
// ("$FFFFFFFF" is -1), which a leading "-" negates ("-$FFFFFFFF" is 1).
std::optional<std::int32_t> tryReadInteger(std::string_view text);

// As tryReadInteger; a rejected text throws ConvertError
// "'<text>' is not a valid integer value".
std::int32_t readInteger(std::string_view text);

// As tryReadInteger; a rejected text gives the fallback.
std::int32_t readIntegerOr(std::string_view text, std::int32_t fallback);

}  // namespace timesync
