#pragma once

#include <string>

namespace testsupport {

// A /dev of a namespace's own with a system log socket of the caller's: what programs started
// afterwards send to the system log (syslog(3), /dev/log) arrives at that socket. Only for a
// process in a user and mount namespace of its own, whose mounts never reach the machine's.
//
// Stages a memory file system in `stage` (an empty folder) with every entry of the real /dev
// bound in or linked as it is there (the real /dev itself is never written to), "ptmx" linked
// to pts/ptmx, and "log" left for the caller. Throws std::runtime_error when it cannot.
void stageDevices(const std::string& stage);

// Binds the datagram socket at `socket` (a path outside the stage) as the stage's "log".
void bindLogSocket(const std::string& stage, const std::string& socket);

// Moves the staged file system onto /dev, for this namespace only, and removes the emptied
// stage folder.
void replaceDevices(const std::string& stage);

}  // namespace testsupport
