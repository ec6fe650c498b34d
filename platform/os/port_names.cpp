/*
 * Parses a COM port name into its number, checking prefix, length and digits.
 */
#include "platform/os/port_names.h"

#include "text/ascii_case.h"

namespace platform {

std::optional<int> comPortNumber(std::string_view name)
{
    // One to three digits, so the number cannot overflow; a leading '0' is refused.
    if (name.size() < 4 || name.size() > 6 || !text::equalIgnoringAsciiCase(name.substr(0, 3), "COM")
        || name[3] == '0')
        return std::nullopt;
    int number = 0;
    for (const char c : name.substr(3)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + (c - '0');
    }
    // "COM255" parses to 255 in the loop and is refused here.
    if (number < 1 || number > 254)
        return std::nullopt;
    return number;
}

}  // namespace platform
