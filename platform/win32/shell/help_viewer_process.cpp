#include "platform/win32/shell/help_viewer_process.h"

#include <windows.h>

#include "platform/os/wide_text_windows.h"

namespace platform::win32 {
namespace {

bool isLetter(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// A full path in one of the two forms a working folder has ("C:\..." or "\\server\share\..."),
// with nothing that ends or splits a quoted parameter ('"', control characters), no wildcard
// or redirection character, and no colon but the drive's: the viewer reads "name::topic" as
// a topic inside a file, and "its:", "mk:" or "http:" as places of their own.
bool plainFullPath(const std::wstring& path)
{
    std::size_t rest = 0;
    if (path.size() > 3 && isLetter(path[0]) && path[1] == L':' && path[2] == L'\\')
        rest = 3;
    else if (path.size() > 2 && path[0] == L'\\' && path[1] == L'\\' && path[2] != L'\\' && path[2] != L'?'
             && path[2] != L'.')
        rest = 2;
    else
        return false;
    for (std::size_t i = rest; i < path.size(); ++i) {
        const wchar_t c = path[i];
        if (c < 0x20 || c == L'"' || c == L':' || c == L'*' || c == L'?' || c == L'<' || c == L'>' || c == L'|')
            return false;
    }
    return true;
}

// Whether the text passes through the system's ANSI code page unchanged. The viewer gets its
// command line in that code page, converted with the closest fit where a character has no
// exact one: a full-width quotation mark would arrive as '"', a Greek letter as a Latin one.
bool survivesAnsiCodePage(const std::wstring& text)
{
    const bool utf8 = GetACP() == CP_UTF8;  // takes no "best fit" flags, and loses nothing
    BOOL lost = FALSE;
    const int length = static_cast<int>(text.size());
    const int size = WideCharToMultiByte(CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, text.data(), length, nullptr, 0,
                                         nullptr, utf8 ? nullptr : &lost);
    if (size <= 0 || lost)
        return false;
    std::string ansi(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, text.data(), length, ansi.data(), size, nullptr,
                        utf8 ? nullptr : &lost);
    const int back = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), size, nullptr, 0);
    if (back <= 0 || lost)
        return false;
    std::wstring again(static_cast<std::size_t>(back), L'\0');
    MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), size, again.data(), back);
    return again == text;
}

// The short (8.3) form of an existing file's path; empty when it has none.
std::wstring shortPathOf(const std::wstring& path)
{
    const DWORD size = GetShortPathNameW(path.c_str(), nullptr, 0);
    if (size == 0)
        return {};
    std::wstring shortPath(size, L'\0');
    const DWORD length = GetShortPathNameW(path.c_str(), shortPath.data(), size);
    if (length == 0 || length >= size)
        return {};
    shortPath.resize(length);
    return shortPath;
}

}  // namespace

std::wstring systemWindowsFolder()
{
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemWindowsDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return {};
    std::wstring path(folder, length);
    if (path.size() > 3 && path.back() == L'\\')
        path.pop_back();
    return path;
}

std::variant<ProgramStart, std::string> helpViewerStart(const std::wstring& windowsFolder,
                                                        const std::wstring& helpFile)
{
    if (windowsFolder.empty())
        return std::string("The help viewer cannot be started: the Windows folder is not known.");
    std::wstring path = helpFile;
    if (plainFullPath(path) && !survivesAnsiCodePage(path))
        path = shortPathOf(path);
    if (!plainFullPath(path) || !survivesAnsiCodePage(path))
        return "The help file \"" + utf8FromWide(helpFile)
               + "\" cannot be handed to the help viewer, which would not read its name as it is written.";
    // No topic: the viewer opens the file's default topic.
    return ProgramStart{windowsFolder + L"\\" + helpViewerProgramName, L"\"" + path + L"\"", windowsFolder};
}

HelpViewerProcess::HelpViewerProcess(std::unique_ptr<ProgramStarter> starter) : starter_(std::move(starter)) {}

std::optional<std::string> HelpViewerProcess::showContents(const std::string& helpFile)
{
    const auto made = helpViewerStart(systemWindowsFolder(), wideFromUtf8(helpFile));
    if (const auto* refused = std::get_if<std::string>(&made))
        return *refused;
    const ProgramStart& start = std::get<ProgramStart>(made);

    if (!starter_->runsElevated()) {
        if (const auto reason = starter_->startDirectly(start))
            return "The help viewer \"" + utf8FromWide(start.program) + "\" cannot be started: " + *reason;
        return std::nullopt;
    }
    // Elevated: a help page must not run with these rights, so the viewer gets the user's
    // ordinary ones through the desktop's shell, or does not run.
    starter_->startUnelevated(start, [this](const std::string& reason) {
        if (laterFailure_)
            laterFailure_("Help cannot be shown while the program runs as administrator without a desktop shell. "
                          "The help viewer is only ever started with the user's ordinary rights, through the "
                          "desktop shell, and that failed: "
                          + reason);
    });
    return std::nullopt;
}

}  // namespace platform::win32
