// The integer reading against a reference written from the rules alone: spaces only, then one
// optional sign, then "$", "x", "X", "0x" or "0X" for hexadecimal, then digits to the end.
// Decimal must fit 32 bits signed; hexadecimal may have eight significant digits, is a 32-bit
// pattern, and a "-" negates the pattern. The three entry points must agree with it.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzzing/fuzz_check.h"
#include "timesync/convert_error.h"
#include "timesync/integer_reading.h"

namespace {

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::optional<std::int32_t> reference(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(first);

    const bool negative = text.front() == '-';
    if (text.front() == '+' || text.front() == '-')
        text.remove_prefix(1);

    bool hex = false;
    for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (text.starts_with(prefix)) {
            hex = true;
            text.remove_prefix(prefix.size());
            break;
        }
    }
    if (text.empty())
        return std::nullopt;
    for (const char c : text)
        if (!(hex ? isHexDigit(c) : isDecimalDigit(c)))
            return std::nullopt;

    // Leading zeros are free; what is left must be short enough for strtoull to hold.
    text.remove_prefix(std::min(text.find_first_not_of('0'), text.size()));
    if (text.size() > (hex ? 8u : 10u))
        return std::nullopt;
    const std::string digits(text.empty() ? "0" : text);
    const unsigned long long magnitude = std::strtoull(digits.c_str(), nullptr, hex ? 16 : 10);

    if (hex) {
        std::uint32_t pattern = static_cast<std::uint32_t>(magnitude);
        if (negative)
            pattern = ~pattern + 1u;
        return static_cast<std::int32_t>(pattern);
    }
    const long long value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> expected = reference(text);

    FUZZ_CHECK(timesync::tryReadInteger(text) == expected);

    constexpr std::int32_t kFallback = -7'654'321;
    FUZZ_CHECK(timesync::readIntegerOr(text, kFallback) == expected.value_or(kFallback));

    try {
        const std::int32_t value = timesync::readInteger(text);
        FUZZ_CHECK(expected && value == *expected);
    } catch (const timesync::ConvertError& error) {
        FUZZ_CHECK(!expected);
        // what() ends at the first NUL byte of the text.
        const std::string message = "'" + std::string(text) + "' is not a valid integer value";
        FUZZ_CHECK(error.what() == message.substr(0, message.find('\0')));
    }
    return 0;
}
