#include "platform/os/port_names_windows.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/os/wide_text_windows.h"

namespace platform {

namespace {

// Bounds on what the registry key may hold: the values read, and the length of a port name
// (longer data is no port name and is passed over).
constexpr DWORD kMostValues = 1024;
constexpr DWORD kLongestName = 255;

// Closes a registry key when it goes.
struct KeyCloser {
    HKEY key;
    ~KeyCloser() { ::RegCloseKey(key); }
};

}  // namespace

std::optional<std::string> WindowsPortDirectory::devicePath(std::string_view name) const
{
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    const bool plain = std::none_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == '/' || c == '\\' || c == ':';
    });
    if (!plain)
        return std::nullopt;
    return "\\\\.\\" + std::string(name);
}

PortListing WindowsPortDirectory::portNames() const
{
    PortListing listing;
    HKEY key = nullptr;
    const LSTATUS opened = ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, key_.c_str(), 0, KEY_QUERY_VALUE, &key);
    if (opened != ERROR_SUCCESS) {
        listing.osError = static_cast<int>(opened);
        return listing;
    }
    const KeyCloser closer{key};

    std::vector<wchar_t> valueName(16384);  // the longest value name the registry allows
    std::vector<wchar_t> data(kLongestName + 1);
    for (DWORD index = 0; index < kMostValues; ++index) {
        DWORD nameLength = static_cast<DWORD>(valueName.size());
        DWORD type = 0;
        DWORD dataBytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
        const LSTATUS read = ::RegEnumValueW(key, index, valueName.data(), &nameLength, nullptr, &type,
                                             reinterpret_cast<BYTE*>(data.data()), &dataBytes);
        if (read == ERROR_NO_MORE_ITEMS)
            break;
        if (read == ERROR_MORE_DATA)
            continue;  // too long for a port name
        if (read != ERROR_SUCCESS) {
            listing.osError = static_cast<int>(read);
            listing.names.clear();
            return listing;
        }
        if (type != REG_SZ)
            continue;
        // The data need not end in a NUL; it ends at its first one if it does.
        std::wstring_view text(data.data(), dataBytes / sizeof(wchar_t));
        text = text.substr(0, text.find(L'\0'));
        if (text.empty())
            continue;
        std::string name = utf8FromWide(text);
        if (std::find(listing.names.begin(), listing.names.end(), name) == listing.names.end())
            listing.names.push_back(std::move(name));
    }
    return listing;
}

const PortDirectory& systemPortDirectory()
{
    static const WindowsPortDirectory system;
    return system;
}

}  // namespace platform
