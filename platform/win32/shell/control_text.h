#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// Reading and writing the text of a native control, UTF-8 on our side.
namespace platform::win32 {

// The control's text as the system holds it (UTF-16), and in UTF-8.
std::wstring wideWindowText(HWND control);
std::string windowText(HWND control);

// Sets an edit box's text and shows it from its start, also when it is wider than the box.
void setEditText(HWND box, std::string_view text);

}  // namespace platform::win32
