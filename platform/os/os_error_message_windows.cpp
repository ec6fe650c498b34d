// The system's own text for a Windows error code (GetLastError).
#include <windows.h>

#include <string>

#include "platform/os/serial_line.h"
#include "platform/os/wide_text_windows.h"

namespace platform {

std::string osErrorMessage(int osError)
{
    LPWSTR buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(osError), 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    std::wstring text = length > 0 && buffer ? std::wstring(buffer, length) : std::wstring();
    if (buffer)
        ::LocalFree(buffer);
    // The system's texts end in a line break (and often a full stop before it), which the
    // messages built around them do not want.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    if (text.empty())
        return "Unknown error " + std::to_string(osError);
    return utf8FromWide(text);
}

}  // namespace platform
