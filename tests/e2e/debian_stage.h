#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_folder.h"

namespace e2e {

// A stand-in for this machine in which a Debian package is installed, upgraded, reconfigured
// and purged for real, by dpkg with its maintainer scripts and debconf, and the machine stays
// as it was. Its root folder holds copy-on-write views (overlay file systems) of the
// machine's /usr, /etc and /var, so the stage starts with the machine's programs, users,
// groups, package database and debconf answers, and everything written there lands in a
// memory file system: never in the machine's files.
//
// The stage lives in a user and mount namespace of its own, held by a process that does
// nothing else; the views and all that was written go with it. The namespace maps every user
// and group id to itself, so files keep their owners, but its root's capabilities count
// inside it alone: nothing run there can change this machine's clock, groups or packages.
// The views are mounted nosuid besides, so a file capability written there gives nobody a
// right when the file is run. Only root may write an id map of every id (available()).
class DebianStage {
public:
    // Whether this process may make one (it is root).
    static bool available();

    // Builds the stage; throws, saying why, when a step fails.
    DebianStage();
    ~DebianStage();
    DebianStage(const DebianStage&) = delete;
    DebianStage& operator=(const DebianStage&) = delete;

    struct Run {
        int status = -1;     // the wait status
        std::string output;  // stdout and stderr together
        bool succeeded() const;
    };

    // Runs `command` with sh in the stage as its root, in /, with standard input from
    // /dev/null and an environment of its own: PATH, HOME=/root, LC_ALL=C.UTF-8,
    // DEBIAN_FRONTEND=noninteractive, and `environment` on top.
    Run run(const std::string& command, const std::vector<std::pair<std::string, std::string>>& environment = {},
            std::chrono::seconds timeout = std::chrono::seconds{300});

    // The path by which this process reaches `path` of the stage (to put a file there).
    std::string outside(const std::string& path) const;

private:
    testsupport::TempFolder mountPoint_;  // the memory file system's place (empty outside)
    testsupport::TempFolder logs_;
    pid_t holder_ = -1;
    int release_ = -1;  // closing it lets the holder end
    int runs_ = 0;
};

}  // namespace e2e
