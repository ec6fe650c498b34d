#pragma once

#include <string>
#include <string_view>

namespace platform {

// Conversions between the encodings settings files are kept in and the UTF-8 the rest of the
// program speaks. None of them fails: what has no place in the target becomes a stand-in
// character, so any bytes at all convert.

// Windows-1252 bytes to UTF-8. Each byte is one character; the five bytes the code page
// leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same
// number, so every byte converts back to itself.
std::string utf8FromWindows1252(std::string_view bytes);

// UTF-8 to Windows-1252, one byte per character. A character the code page cannot hold, and
// each byte that is not part of valid UTF-8, becomes "?".
std::string windows1252FromUtf8(std::string_view text);

// UTF-16 code units to UTF-8. A surrogate without its partner becomes U+FFFD.
std::string utf8FromUtf16(std::u16string_view units);

// UTF-8 to UTF-16 code units. Each byte that is not part of valid UTF-8 (stray continuation
// bytes, overlong forms, encoded surrogates, values above U+10FFFF) becomes U+FFFD.
std::u16string utf16FromUtf8(std::string_view text);

}  // namespace platform
