#include "platform/os/port_names_linux.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <set>
#include <tuple>

#include "platform/os/config_paths.h"
#include "text/ascii_case.h"

namespace platform {

namespace {

// A name never reaches beyond the folder it is looked up in.
bool isPlainName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos
        && name.find('\0') == std::string_view::npos;
}

bool isCharacterDevice(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISCHR(status.st_mode);
}

// The path with every link resolved, or the path itself when it leads nowhere.
std::string canonicalPath(const std::string& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// The names in a folder, sorted; a missing folder has none. osError is set when the folder
// exists but cannot be read.
std::vector<std::string> folderEntries(const std::string& folder, int& osError)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        if (errno != ENOENT && errno != ENOTDIR)
            osError = errno;
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

struct MapEntry {
    std::string name;
    std::string linkPath;
};

std::string portMapFolder(const LinuxPortDirectory::Roots& roots)
{
    return roots.portMap.empty() ? portMapDirectory() : roots.portMap;
}

// The port map entries that are symbolic links; anything else in the folder is no entry.
std::vector<MapEntry> portMapEntries(const LinuxPortDirectory::Roots& roots, int& osError)
{
    const std::string folder = portMapFolder(roots);
    std::vector<MapEntry> entries;
    for (const std::string& name : folderEntries(folder, osError)) {
        const std::string path = folder + "/" + name;
        struct stat status {};
        if (::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode))
            entries.push_back({name, path});
    }
    return entries;
}

// A serial port of the system has a device behind it; virtual consoles and pseudo-terminals
// have none, and the placeholders of the 8250 driver report the port type 0 (no UART).
bool isRealSerialPort(const std::string& ttyFolder)
{
    struct stat status {};
    if (::lstat((ttyFolder + "/device").c_str(), &status) != 0)
        return false;
    std::ifstream type(ttyFolder + "/type");
    int portType = -1;
    return !(type >> portType) || portType != 0;
}

// Sort key of a terminal name: its family (ttyS, ttyUSB, ttyACM, others), its name without
// the trailing number, the number.
std::tuple<int, std::string, long, std::string> portOrder(const std::string& name)
{
    std::size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9')
        --digits;
    const std::string stem = name.substr(0, digits);
    const std::string number = name.substr(digits);
    const long value = number.empty() || number.size() > 9 ? -1 : std::stol(number);
    const int family = stem == "ttyS" ? 0 : stem == "ttyUSB" ? 1 : stem == "ttyACM" ? 2 : 3;
    return {family, stem, value, name};
}

struct NumberedPort {
    int number;
    std::string devicePath;
};

// Step 2 of the resolution: the system's serial ports with their COM numbers.
std::vector<NumberedPort> numberedSystemPorts(const LinuxPortDirectory::Roots& roots, const std::vector<MapEntry>& map,
                                              int& osError)
{
    std::set<int> takenNumbers;
    std::set<std::string> mappedDevices;
    for (const MapEntry& entry : map) {
        if (const auto number = comPortNumber(entry.name))
            takenNumbers.insert(*number);
        mappedDevices.insert(canonicalPath(entry.linkPath));
    }

    std::vector<std::string> ttys;
    for (const std::string& name : folderEntries(roots.sysClassTty, osError))
        if (isRealSerialPort(roots.sysClassTty + "/" + name))
            ttys.push_back(name);
    std::sort(ttys.begin(), ttys.end(),
              [](const std::string& a, const std::string& b) { return portOrder(a) < portOrder(b); });

    std::vector<NumberedPort> ports;
    int next = 1;
    for (const std::string& tty : ttys) {
        const std::string devicePath = roots.dev + "/" + tty;
        if (mappedDevices.count(canonicalPath(devicePath)))
            continue;
        while (takenNumbers.count(next))
            ++next;
        if (next > 254)
            break;
        ports.push_back({next++, devicePath});
    }
    return ports;
}

}  // namespace

std::optional<std::string> LinuxPortDirectory::devicePath(std::string_view name) const
{
    if (!isPlainName(name))
        return std::nullopt;
    int ignored = 0;
    const std::vector<MapEntry> map = portMapEntries(roots_, ignored);
    for (const MapEntry& entry : map)
        if (text::equalIgnoringAsciiCase(entry.name, name))
            return entry.linkPath;
    if (const auto number = comPortNumber(name)) {
        for (const NumberedPort& port : numberedSystemPorts(roots_, map, ignored))
            if (port.number == *number)
                return port.devicePath;
    }
    return roots_.dev + "/" + std::string(name);
}

PortListing LinuxPortDirectory::portNames() const
{
    PortListing listing;
    const std::vector<MapEntry> map = portMapEntries(roots_, listing.osError);
    auto listed = [&](std::string_view name) {
        return std::any_of(listing.names.begin(), listing.names.end(),
                           [&](const std::string& known) { return text::equalIgnoringAsciiCase(known, name); });
    };
    for (const MapEntry& entry : map)
        if (isCharacterDevice(entry.linkPath) && !listed(entry.name))
            listing.names.push_back(entry.name);
    for (const NumberedPort& port : numberedSystemPorts(roots_, map, listing.osError)) {
        const std::string name = "COM" + std::to_string(port.number);
        if (!listed(name))
            listing.names.push_back(name);
    }
    return listing;
}

const PortDirectory& systemPortDirectory()
{
    static const LinuxPortDirectory system;
    return system;
}

}  // namespace platform
