/*
 * Moves native control text between the system's UTF-16 and UTF-8: reading goes through
 * wideWindowText, and writing an edit box goes through wideFromUtf8.
 */
#include "platform/win32/shell/control_text.h"

#include "platform/os/wide_text_windows.h"

namespace platform::win32 {

std::wstring wideWindowText(HWND control)
{
    const int length = GetWindowTextLengthW(control);
    // The extra character is room for the terminating null that GetWindowTextW writes. resize then
    // keeps only the copied count, so a control with no text gives an empty string.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(control, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

std::string windowText(HWND control)
{
    return utf8FromWide(wideWindowText(control));
}

void setEditText(HWND box, std::string_view text)
{
    SetWindowTextW(box, wideFromUtf8(text).c_str());
    SendMessageW(box, EM_SETSEL, 0, 0);
    SendMessageW(box, EM_SCROLLCARET, 0, 0);
}

}  // namespace platform::win32
