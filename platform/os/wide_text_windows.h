#pragma once

#include <string>
#include <string_view>

namespace platform {

// UTF-8, which the program speaks inside, and UTF-16, which every wide Windows call takes.
// Invalid UTF-8 bytes and unpaired surrogates become U+FFFD: a name that cannot be converted
// faithfully names no file the program made.
std::wstring wideFromUtf8(std::string_view text);
std::string utf8FromWide(std::wstring_view text);

}  // namespace platform
