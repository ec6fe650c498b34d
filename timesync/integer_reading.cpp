/*
 * Parses integer text into a signed 32-bit value in one pass: skip spaces, take a sign, detect a
 * hex prefix, add up digits in 64 bits, then either take the result as a 32-bit pattern (hex) or
 * check it against the signed limits (decimal). readInteger and readIntegerOr only turn a
 * rejection into an exception or a fallback.
 */
#include "timesync/integer_reading.h"

#include <string>

#include "timesync/convert_error.h"

namespace timesync {

namespace {

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::int32_t> tryReadInteger(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;

    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    bool hex = false;
    // A bare "x" or "$" also counts as a hex prefix, so "x1F" is 31; "0x" needs a byte after the
    // "0", so a lone "0" is read as decimal zero.
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }

    // Turns away "", "-", "$" and "0x": a sign or prefix with nothing behind it.
    if (i == text.size())
        return std::nullopt;  // no digits at all

    // Accumulate in 64 bits; both limits below fit well inside.
    std::uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const int digit = hex ? hexDigitValue(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
        // Checking after every digit keeps the 64-bit sum from overflowing, however many digits
        // follow; "000000001" still passes.
        if (magnitude > 0xFFFFFFFFull)
            return std::nullopt;
    }

    if (hex) {
        // The digits are a 32-bit pattern; the sign negates that pattern, modulo 2^32.
        std::uint32_t pattern = static_cast<std::uint32_t>(magnitude);
        if (negative)
            pattern = 0u - pattern;
        return static_cast<std::int32_t>(pattern);
    }

    // A minus sign allows one more than a plus: "-2147483648" passes, "2147483648" does not.
    const std::uint64_t limit = negative ? 2147483648ull : 2147483647ull;
    if (magnitude > limit)
        return std::nullopt;
    const std::int64_t value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    return static_cast<std::int32_t>(value);
}

std::int32_t readInteger(std::string_view text)
{
    if (const auto value = tryReadInteger(text))
        return *value;
    throw ConvertError("'" + std::string(text) + "' is not a valid integer value");
}

std::int32_t readIntegerOr(std::string_view text, std::int32_t fallback)
{
    return tryReadInteger(text).value_or(fallback);
}

}  // namespace timesync
