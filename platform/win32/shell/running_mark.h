#pragma once

#include <windows.h>

namespace platform::win32 {

// The name of the mark that a running program of either edition holds. The installer and the
// uninstaller look for it (as "Local\Solvane.Running" and "Global\Solvane.Running") and do not
// replace or remove the programs while one runs.
inline constexpr wchar_t kRunningMarkName[] = L"Solvane.Running";

// A running program's mark: a named mutex in the session's own namespace, where a program of
// the same session finds it, and one in the global namespace, where the installer finds a
// program that another user runs in another session. Both are only ever opened to see that
// they exist, never waited for. Made first thing in the program and held until it ends; the
// system removes them with the last handle, so a program that crashes leaves none behind.
// Failing to make either (another program squats on the name, say) changes nothing else: the
// program runs on without it.
class RunningMark {
public:
    RunningMark();
    ~RunningMark();

    RunningMark(const RunningMark&) = delete;
    RunningMark& operator=(const RunningMark&) = delete;

private:
    HANDLE session_;
    HANDLE global_;
};

}  // namespace platform::win32
