/*
 * Converts between UTF-8 and UTF-16 in two passes of the Win32 calls: the first asks for the
 * length, the second fills a string of exactly that length. Empty input, input too long for an int
 * count, or a failed length query give an empty string.
 */
#include "platform/os/wide_text_windows.h"

#include <windows.h>

#include <climits>

namespace platform {

std::wstring wideFromUtf8(std::string_view text)
{
    // Texts here are file names and messages; one past INT_MAX bytes is no such text.
    if (text.empty() || text.size() > INT_MAX)
        return {};
    const int size = static_cast<int>(text.size());
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string utf8FromWide(std::wstring_view text)
{
    // Each UTF-16 unit takes at most three UTF-8 bytes, so this bound keeps the output length
    // within an int.
    if (text.empty() || text.size() > INT_MAX / 3)
        return {};
    const int size = static_cast<int>(text.size());
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return {};
    std::string utf8(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

}  // namespace platform
