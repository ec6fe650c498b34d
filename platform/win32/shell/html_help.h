#pragma once

#include <optional>
#include <string>

#include <windows.h>

namespace platform::win32 {

// The system's HTML Help viewer, from hhctrl.ocx, loaded when first asked for and only from
// the system folder: a DLL of that name beside the program or in the working folder is never
// loaded. UI thread only.
class HtmlHelp {
public:
    HtmlHelp() = default;
    ~HtmlHelp();
    HtmlHelp(const HtmlHelp&) = delete;
    HtmlHelp& operator=(const HtmlHelp&) = delete;

    // Opens `helpFile` (UTF-8 path) at its default topic in a viewer owned by `owner`, and
    // returns at once. The viewer reports a missing or unreadable file itself. Returns the
    // reason when the viewer could not be loaded.
    std::optional<std::string> displayTopic(HWND owner, const std::string& helpFile);

    // The full path the viewer is loaded from: the system folder and "hhctrl.ocx".
    static std::wstring libraryPath();

private:
    using HtmlHelpW = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);

    HMODULE library_ = nullptr;
    HtmlHelpW htmlHelp_ = nullptr;
};

}  // namespace platform::win32
