#include "platform/os/port_names.h"

namespace platform {

std::optional<int> comPortNumber(std::string_view name)
{
    if (name.size() < 4 || name.size() > 6 || name[3] == '0')
        return std::nullopt;
    const auto letter = [&](std::size_t at, char upper) {
        return name[at] == upper || name[at] == upper - 'A' + 'a';
    };
    if (!letter(0, 'C') || !letter(1, 'O') || !letter(2, 'M'))
        return std::nullopt;
    int number = 0;
    for (const char c : name.substr(3)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + (c - '0');
    }
    if (number < 1 || number > 254)
        return std::nullopt;
    return number;
}

}  // namespace platform
