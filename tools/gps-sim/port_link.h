#pragma once

#include <string>
#include <utility>
#include <vector>

namespace gps_sim {

// A port map entry: the symbolic link directory/name -> target, for as long as the object
// lives. Names compare without regard to case, as the programs resolve them, so a link
// "com1" is the same entry as "COM1".
//
// Creating it makes the folder when missing, and replaces existing links of the name; it
// refuses (std::runtime_error, nothing changed) when an entry of the name is not a link.
// Destroying it removes the link when it still points at the target, and puts replaced
// links back under their own names.
class PortLink {
public:
    PortLink(const std::string& directory, const std::string& name, const std::string& target);
    ~PortLink();
    PortLink(const PortLink&) = delete;
    PortLink& operator=(const PortLink&) = delete;

    // directory/name
    const std::string& path() const { return path_; }

private:
    // Makes the replaced links again.
    void putBack();

    std::string directory_;
    std::string path_;
    std::string target_;
    std::vector<std::pair<std::string, std::string>> replaced_;  // name, target
};

}  // namespace gps_sim
