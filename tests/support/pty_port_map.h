#pragma once

#include <optional>
#include <string>

#include "platform/os/port_names_linux.h"

namespace testsupport {

// A temporary XDG_CONFIG_HOME holding an empty port map folder, so that port names of the
// test ("COM7", "vcom1") lead to devices of the test (pseudo-terminals) and never to a real
// port of the machine; directory() is the port directory to hand the components. Restores
// XDG_CONFIG_HOME and removes the folder when destroyed.
class TemporaryPortMap {
public:
    TemporaryPortMap();
    ~TemporaryPortMap();
    TemporaryPortMap(const TemporaryPortMap&) = delete;
    TemporaryPortMap& operator=(const TemporaryPortMap&) = delete;

    // The port map folder ($XDG_CONFIG_HOME/solvane/ports).
    const std::string& folder() const { return folder_; }
    // A folder of the test's own, for other files (a fake /sys/class/tty or /dev).
    const std::string& root() const { return root_; }

    // Points the port name at target (a symbolic link, replacing an old one of that name).
    void map(const std::string& name, const std::string& target) const;
    void unmap(const std::string& name) const;

    // Turns the port map folder into one that cannot be read (a link to itself), so that
    // listing the ports fails with ELOOP.
    void makeUnreadable() const;

    // The port names of this map only: the system's own ports (sysfs) and device nodes are
    // hidden behind empty folders of the test.
    const platform::PortDirectory& directory() const { return directory_; }

private:
    std::string root_;
    std::string folder_;
    std::optional<std::string> oldConfigHome_;
    platform::LinuxPortDirectory directory_;
};

}  // namespace testsupport
