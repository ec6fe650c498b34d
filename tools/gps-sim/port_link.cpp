/*
 * Keeps a port map symbolic link in place for as long as a PortLink lives, moving aside links
 * whose names match without regard to case and restoring them afterwards. The constructor first
 * checks every matching entry, so a non-link refuses before anything is removed. It then unlinks
 * each match, recording its name and old target in replaced_, and finally makes the new link. When
 * a step fails after removal began, putBack() remakes what was recorded before the error is
 * thrown.
 */
#include "tools/gps-sim/port_link.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "text/ascii_case.h"

namespace gps_sim {

namespace {

namespace fs = std::filesystem;

std::string errorText(const std::string& what)
{
    // errno is read here, so callers build the message before putBack(), whose own calls could
    // change errno.
    return what + ": " + std::strerror(errno);
}

}  // namespace

PortLink::PortLink(const std::string& directory, const std::string& name,
                   const std::string& target)
    : directory_(directory), path_(directory + "/" + name), target_(target)
{
    std::error_code error;
    fs::create_directories(directory_, error);
    if (error)
        throw std::runtime_error("cannot make " + directory_ + ": " + error.message());

    // Every entry that names this port; all must be links before any is touched.
    std::vector<fs::path> same;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory_, error)) {
        const std::string entryName = entry.path().filename().string();
        if (!text::equalIgnoringAsciiCase(entryName, name))
            continue;
        if (!entry.is_symlink())
            throw std::runtime_error(entry.path().string()
                                     + " is not a symbolic link; gps-sim leaves it alone");
        same.push_back(entry.path());
    }
    if (error)
        throw std::runtime_error("cannot read " + directory_ + ": " + error.message());

    for (const fs::path& entry : same) {
        const fs::path oldTarget = fs::read_symlink(entry, error);
        if (error || ::unlink(entry.c_str()) != 0) {
            const std::string message = errorText("cannot replace " + entry.string());
            putBack();
            throw std::runtime_error(message);
        }
        replaced_.emplace_back(entry.filename().string(), oldTarget.string());
    }
    if (::symlink(target_.c_str(), path_.c_str()) != 0) {
        const std::string message = errorText("cannot make " + path_);
        putBack();
        throw std::runtime_error(message);
    }
}

PortLink::~PortLink()
{
    std::error_code error;
    // The link is removed only while it still points at this target, so an entry that now points
    // elsewhere is left in place; the replaced links are made again either way.
    if (fs::read_symlink(path_, error) == fs::path(target_) && !error)
        ::unlink(path_.c_str());
    putBack();
}

void PortLink::putBack()
{
    for (const auto& [name, oldTarget] : replaced_) {
        const std::string path = directory_ + "/" + name;
        if (::symlink(oldTarget.c_str(), path.c_str()) != 0)
            std::fprintf(stderr, "gps-sim: cannot put back %s -> %s: %s\n", path.c_str(),
                         oldTarget.c_str(), std::strerror(errno));
    }
    replaced_.clear();
}

}  // namespace gps_sim
