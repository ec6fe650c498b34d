#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/win32/shell/program_start.h"

namespace platform::win32 {

// The file name of the system's help viewer, in the Windows folder.
inline constexpr wchar_t helpViewerProgramName[] = L"hh.exe";

// The Windows folder of the system (shared by every session), where the viewer lives; empty
// when the system does not say.
std::wstring systemWindowsFolder();

// How the viewer in `windowsFolder` is started on `helpFile` (a full path): the viewer by its
// full path, the help file as its one parameter, quoted, and the Windows folder as the folder
// it starts in, so that nothing it looks for by a relative name comes from the program's
// working folder. The viewer reads its command line in the system's ANSI code page and takes
// "file::topic" and URL forms, so a help file name that would reach it otherwise than as
// written is handed over by its short (8.3) name when it has one, and refused when not; the
// text says why, in words for the user.
std::variant<ProgramStart, std::string> helpViewerStart(const std::wstring& windowsFolder,
                                                        const std::wstring& helpFile);

// The help viewer as a process of its own: the system's hh.exe, so that nothing a help page
// does (it may run script and controls) runs inside the program that sets the clock, and a
// viewer that crashes or hangs on a damaged help file costs the help window only.
//
// When the program runs elevated, as it must to set the clock without the right granted to
// the user, the viewer is started through the desktop's shell with the user's ordinary rights;
// where that cannot be done it is not started at all. Otherwise it is started directly.
//
// Each request starts a viewer; nothing waits for it, no handle of it is kept, and it stays
// open when the program ends, like any program the user starts. UI thread only.
class HelpViewerProcess {
public:
    explicit HelpViewerProcess(std::unique_ptr<ProgramStarter> starter = systemProgramStarter());

    // Replaces the way programs are started (tests).
    void setStarter(std::unique_ptr<ProgramStarter> starter) { starter_ = std::move(starter); }

    // Called on the UI thread, from a window message, with a text for the user when a viewer
    // that showContents() handed on could not be started after all.
    void setLaterFailureHandler(std::function<void(const std::string& text)> handler)
    {
        laterFailure_ = std::move(handler);
    }

    // Starts a viewer on `helpFile` (UTF-8 path) at its default topic and returns at once.
    // The viewer reports a missing or damaged file itself. A text for the user when no viewer
    // could be started.
    std::optional<std::string> showContents(const std::string& helpFile);

private:
    std::unique_ptr<ProgramStarter> starter_;
    std::function<void(const std::string&)> laterFailure_;
};

}  // namespace platform::win32
