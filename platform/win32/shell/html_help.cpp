#include "platform/win32/shell/html_help.h"

#include "platform/os/serial_line.h"
#include "platform/os/wide_text_windows.h"

namespace platform::win32 {

namespace {

// The viewer's commands (htmlhelp.h), named here so that no import library is needed.
constexpr UINT HH_DISPLAY_TOPIC = 0x0000;
constexpr UINT HH_CLOSE_ALL = 0x0012;

}  // namespace

HtmlHelp::~HtmlHelp()
{
    if (library_ == nullptr)
        return;
    // The viewer's windows belong to this program; they close with it.
    if (htmlHelp_ != nullptr)
        htmlHelp_(nullptr, nullptr, HH_CLOSE_ALL, 0);
    FreeLibrary(library_);
}

std::wstring HtmlHelp::libraryPath()
{
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return {};
    return std::wstring(folder, length) + L"\\hhctrl.ocx";
}

std::optional<std::string> HtmlHelp::displayTopic(HWND owner, const std::string& helpFile)
{
    if (htmlHelp_ == nullptr) {
        const std::wstring path = libraryPath();
        if (path.empty())
            return "The system folder could not be found: " + osErrorMessage(static_cast<int>(GetLastError()));
        if (library_ == nullptr)
            library_ = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (library_ == nullptr)
            return "The help viewer " + utf8FromWide(path)
                   + " could not be loaded: " + osErrorMessage(static_cast<int>(GetLastError()));
        htmlHelp_ = reinterpret_cast<HtmlHelpW>(reinterpret_cast<void*>(GetProcAddress(library_, "HtmlHelpW")));
        if (htmlHelp_ == nullptr)
            return "The help viewer " + utf8FromWide(path) + " has no HtmlHelpW.";
    }
    // The default topic of the file; data 0. A file that cannot be shown is the viewer's to
    // report.
    htmlHelp_(owner, wideFromUtf8(helpFile).c_str(), HH_DISPLAY_TOPIC, 0);
    return std::nullopt;
}

}  // namespace platform::win32
