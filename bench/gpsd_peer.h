#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "bench/subjects.h"

namespace testsupport {
class HarnessedProgram;
}

namespace bench {

// The peer: gpsd reading the benchmark's pseudo-terminal, in the foreground (-N), from the
// start (-n), read-only and passive (-b -p: it sends the receiver nothing), with its control
// socket in a temporary folder and its client port on the loopback address. It runs inside
// the clock harness like the editions, and in an IPC namespace of its own (unshare --ipc),
// so that its time-service shared memory reaches nothing on this machine. It is never given
// the clock. A client of the benchmark watches it for reports (TPV). Stopped, by its process
// id through the harness, when the object goes.
class GpsdPeer {
public:
    explicit GpsdPeer(const std::string& port);  // throws std::runtime_error
    ~GpsdPeer();
    GpsdPeer(const GpsdPeer&) = delete;
    GpsdPeer& operator=(const GpsdPeer&) = delete;

    // Connects the watching client; false when gpsd did not answer in time.
    bool connect(std::chrono::milliseconds timeout = std::chrono::seconds{20});

    struct Report {
        std::string time;              // the TPV's "time", "2024-07-01T00:59:59.000Z"
        std::int64_t receivedNs = 0;   // when the client received it
    };
    // The next position report (TPV), waiting up to `timeout`.
    std::optional<Report> nextReport(std::chrono::milliseconds timeout);

    pid_t pid() const;
    std::string output() const;

private:
    ScratchFolder folder_;
    std::unique_ptr<testsupport::HarnessedProgram> program_;
    int tcpPort_ = 0;
    int client_ = -1;
    std::string received_;         // the start of a report line not yet complete
    std::deque<Report> reports_;  // reports received, not yet taken
};

// The TPV time text of a UTC second: "2024-07-01T00:59:59.000Z".
std::string reportTime(std::chrono::sys_seconds utc);

}  // namespace bench
