#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "bench/clock_calls.h"
#include "bench/system_log.h"
#include "bench/virtual_display.h"

namespace testsupport {
class HarnessedProgram;
}

namespace bench {

// A folder of the benchmark's own under $TMPDIR (or /tmp), removed with the object.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix = "solvane-bench");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

enum class Edition { English, Dutch };
const char* editionName(Edition edition);  // "solvane", "solvane-nl"

// One run of an edition, as a user has it: the unchanged program on the virtual display, in a
// working folder of its own whose settings file names a port at `baud`, that port mapped to
// the benchmark's pseudo-terminal, the zone UTC. It runs inside the clock harness (a user
// namespace where the kernel refuses clock changes), whose interposer records each clock
// call with its monotonic time, and whose /dev/log is a system log of the run's own. Stopped
// (through the harness, by its process id) when the object goes.
class EditionRun {
public:
    EditionRun(Edition edition, VirtualDisplay& display, const std::string& port, std::uint32_t baud);
    ~EditionRun();
    EditionRun(const EditionRun&) = delete;
    EditionRun& operator=(const EditionRun&) = delete;

    Edition edition() const { return edition_; }
    std::int64_t launchedNs() const { return launchedNs_; }  // just before the harness started

    // Waits for the main window to be mapped.
    std::optional<VirtualDisplay::Mapped> waitShown(std::chrono::milliseconds timeout = std::chrono::seconds{30});

    // Brings the port open as a user would: the English edition's "Open" clicked, the Dutch
    // edition's window activated (it opens the port itself). True once the program holds the
    // pseudo-terminal open. Call after waitShown.
    bool openPort();

    pid_t pid() const;
    ClockCallLog& calls() { return *calls_; }
    std::string output() const;

private:
    Edition edition_;
    VirtualDisplay& display_;
    std::string port_;
    ScratchFolder folder_;
    SystemLog systemLog_{folder_.path() + "/log"};
    std::int64_t launchedNs_ = 0;
    std::optional<VirtualDisplay::Mapped> window_;
    std::unique_ptr<testsupport::HarnessedProgram> program_;
    std::unique_ptr<ClockCallLog> calls_;
};

}  // namespace bench
