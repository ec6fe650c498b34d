#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/settings/text_codec.h"

namespace testsupport {

// UTF-16LE bytes (no byte-order mark expected or removed) to UTF-8 and back, through the
// product's UTF-16 conversions: for the tests that write settings files in UTF-16 and those
// that read them back. An odd final byte, which holds no whole code unit, is ignored.
inline std::string utf8FromUtf16le(std::string_view bytes)
{
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(static_cast<std::uint8_t>(bytes[2 * i])
                                         | (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
    return platform::utf8FromUtf16(units);
}

inline std::string utf16leFromUtf8(std::string_view text)
{
    std::string out;
    for (const char16_t unit : platform::utf16FromUtf8(text)) {
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    }
    return out;
}

}  // namespace testsupport
