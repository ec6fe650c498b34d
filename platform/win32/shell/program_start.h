#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::win32 {

// A program to start as a process of its own: its full path (never looked up on a search
// path), the parameters of its command line as they are passed on, and the folder it starts
// in.
struct ProgramStart {
    std::wstring program;
    std::wstring parameters;
    std::wstring directory;

    // The whole command line: the program, quoted, then the parameters.
    std::wstring commandLine() const { return L"\"" + program + L"\" " + parameters; }

    friend bool operator==(const ProgramStart&, const ProgramStart&) = default;
};

// How this program starts another one, and with which rights. The real one asks Windows;
// tests put a recorder in its place. UI thread only.
class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;

    // Whether this program runs with an administrator's full rights (elevated, or an
    // administrator's token where nothing is filtered). True when that cannot be told.
    virtual bool runsElevated() = 0;

    // Starts the program with this program's rights and returns at once; nothing of this
    // program is handed down (no handle, no window) and nothing waits for it. The reason, in
    // words for the user, when it could not be started.
    virtual std::optional<std::string> startDirectly(const ProgramStart& start) = 0;

    // Asks the desktop's shell to start the program as the user's own programs start, with
    // the user's ordinary rights, and returns at once: the shell is asked from a thread of
    // its own, so that a busy or hung shell never holds this program up. When that cannot be
    // done (no desktop shell runs, or it refuses), `failed` is called later on the UI thread
    // with the reason; never after this object has gone. The program is never started with
    // this program's rights instead.
    virtual void startUnelevated(const ProgramStart& start, std::function<void(const std::string& reason)> failed) = 0;
};

// Asks the desktop's shell to start a program; the reason, in words for the user, when it
// could not. Runs on a thread of its own.
using DesktopShellStart = std::function<std::optional<std::string>(const ProgramStart& start)>;

// The real one, which asks Windows. `askShell` stands in for the desktop's shell (tests); by
// default the shell is asked through its automation objects.
std::unique_ptr<ProgramStarter> systemProgramStarter(DesktopShellStart askShell = {});

}  // namespace platform::win32
