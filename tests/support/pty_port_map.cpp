/*
 * Sets up a throwaway config home whose port map folder the test fills with symbolic links. For
 * the object's lifetime it points the environment and a port directory at that folder, then
 * restores and removes everything.
 */
#include "tests/support/pty_port_map.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace testsupport {

TemporaryPortMap::TemporaryPortMap()
{
    if (const char* old = std::getenv("XDG_CONFIG_HOME"))
        oldConfigHome_ = old;
    std::string pattern = (std::filesystem::temp_directory_path() / "solvane-ports-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable, NUL-ended copy of the
    // pattern.
    if (!::mkdtemp(buffer.data()))
        throw std::runtime_error("cannot create a temporary folder");
    root_ = buffer.data();
    folder_ = root_ + "/config/solvane/ports";
    std::filesystem::create_directories(folder_);
    ::setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
    // The system's tty listing and device folders point at paths under root_ that do not exist, so
    // only the map's own names are seen.
    directory_ = platform::LinuxPortDirectory({
        .portMap = folder_,
        .sysClassTty = root_ + "/no-sys",
        .dev = root_ + "/no-dev",
    });
}

TemporaryPortMap::~TemporaryPortMap()
{
    if (oldConfigHome_)
        ::setenv("XDG_CONFIG_HOME", oldConfigHome_->c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

void TemporaryPortMap::map(const std::string& name, const std::string& target) const
{
    // create_symlink fails when the name already exists, so any old link is removed first.
    unmap(name);
    std::filesystem::create_symlink(target, folder_ + "/" + name);
}

void TemporaryPortMap::unmap(const std::string& name) const
{
    std::error_code ignored;
    std::filesystem::remove(folder_ + "/" + name, ignored);
}

void TemporaryPortMap::makeUnreadable() const
{
    std::filesystem::remove_all(folder_);
    std::filesystem::create_symlink(folder_, folder_);
}

}  // namespace testsupport
