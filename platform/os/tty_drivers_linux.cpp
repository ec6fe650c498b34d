/*
 * Decides from the kernel's tty driver table whether a character device is a serial line: each
 * line is split into blank-separated words, its major and minor range are parsed strictly, and the
 * first line covering the device decides by its type.
 */
#include "platform/os/tty_drivers_linux.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace platform {

namespace {

bool parseNumber(std::string_view text, unsigned& value)
{
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // The whole text must be digits within the unsigned range, so "64x", an empty field or an
    // overflowing number fail and the line is skipped rather than matched.
    return result.ec == std::errc() && result.ptr == end;
}

// "0-1048575" or "64".
bool inMinorRange(std::string_view range, unsigned minor)
{
    unsigned first = 0;
    unsigned last = 0;
    const auto dash = range.find('-');
    if (dash == std::string_view::npos) {
        if (!parseNumber(range, first))
            return false;
        last = first;
    } else if (!parseNumber(range.substr(0, dash), first) || !parseNumber(range.substr(dash + 1), last)) {
        return false;
    }
    // For example, "64-255" with minor 70 gives first 64 and last 255, so true; "64" alone covers
    // minor 64 only.
    return minor >= first && minor <= last;
}

}  // namespace

bool isSerialTerminalDevice(std::string_view driverTable, unsigned major, unsigned minor)
{
    // Each line: driver name, device node, major, minor range, type. The name and the node
    // hold no blanks, but read from the end to be safe.
    std::istringstream lines{std::string(driverTable)};
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        const std::vector<std::string> fields{std::istream_iterator<std::string>(words),
                                              std::istream_iterator<std::string>()};
        if (fields.size() < 5)
            continue;
        const std::string& type = fields[fields.size() - 1];
        unsigned driverMajor = 0;
        if (!parseNumber(fields[fields.size() - 3], driverMajor) || driverMajor != major)
            continue;
        if (!inMinorRange(fields[fields.size() - 2], minor))
            continue;
        // The first covering line decides; a later line with the same numbers is never consulted.
        return type == "serial" || type == "pty:slave";
    }
    return false;
}

std::string systemTtyDriverTable()
{
    std::ifstream file("/proc/tty/drivers");
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace platform
