#pragma once

#include <optional>
#include <string>

namespace testsupport {

// A temporary XDG_CONFIG_HOME holding an empty port map folder, so that port names of the
// test ("COM7", "vcom1") lead to devices of the test (pseudo-terminals) and never to a real
// port of the machine. Restores XDG_CONFIG_HOME and removes the folder when destroyed.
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

private:
    std::string root_;
    std::string folder_;
    std::optional<std::string> oldConfigHome_;
};

}  // namespace testsupport
