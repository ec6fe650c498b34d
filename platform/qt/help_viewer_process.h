#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The caption of the help window and of every message about help.
inline constexpr char helpViewerCaption[] = "Solvane Help";

// The file name of the help viewer program, installed beside the programs that start it.
inline constexpr char helpViewerProgramName[] = "solvane-help";

// The help viewer program in the folder of the running program (found through the running
// program's own file, never through PATH); empty when that folder cannot be told.
std::string helpViewerNextToProgram();

// The help viewer as a process of its own. A help file is outside input: whatever it does to
// the viewer (a crash, an endless loop, a huge allocation) costs the help window only, never
// the program that asked for help.
//
// The first request starts the viewer program with the help file as its one argument (an
// element of its argument vector; no shell is involved). Later requests go to the running
// viewer through its standard input, a socket of which this object holds the other end: each
// request is the path followed by a NUL. The viewer ends when that socket closes, and the
// kernel ends it (SIGKILL) when the thread that started it ends, so it never outlives this
// object or this program, however this program ends, even when it hangs and reads no more
// requests. Nothing waits for the viewer while it runs: its end is noticed on the event loop
// through a process descriptor, and it is reaped there. A viewer that takes no more requests
// is ended and a new one started. UI thread only (the thread that lasts as long as the
// program); needs a running Qt event loop to notice ends.
class HelpViewerProcess {
public:
    explicit HelpViewerProcess(std::string program);
    // Ends the viewers still running (SIGKILL) and reaps them.
    ~HelpViewerProcess();

    HelpViewerProcess(const HelpViewerProcess&) = delete;
    HelpViewerProcess& operator=(const HelpViewerProcess&) = delete;

    const std::string& program() const { return program_; }

    // Asks the viewer to show the contents of `helpFile` (UTF-8 path), starting it when none
    // runs. Returns at once. An error text for the user when the viewer cannot be started.
    std::optional<std::string> showContents(const std::string& helpFile);

    // The viewer that takes requests now; nothing when none runs.
    std::optional<pid_t> pid() const;

    // Called on the event loop when a viewer has ended and been reaped, with its wait status
    // and the help file last handed to it. Not called for viewers this object ended itself.
    void setEndHandler(std::function<void(int waitStatus, const std::string& helpFile)> handler);

private:
    struct Child;

    std::optional<std::string> start(const std::string& helpFile);
    bool send(Child& child, const std::string& helpFile);
    void reap(Child* child);
    void retire(std::unique_ptr<Child> child);

    std::string program_;
    std::unique_ptr<Child> current_;
    // Viewers ended by this object (no longer taking requests) that are not reaped yet.
    std::vector<std::unique_ptr<Child>> ending_;
    std::function<void(int, const std::string&)> ended_;
};

// Whether a viewer's end (a wait status) means it failed: it was killed by a signal, or it
// exited with a status other than 0.
bool helpViewerFailed(int waitStatus);

}  // namespace platform
