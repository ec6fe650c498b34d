#include "tests/support/device_stage.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace testsupport {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const std::string& what)
{
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// An empty regular file to bind something onto.
void makeMountPoint(const std::string& path)
{
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file < 0)
        fail("cannot create " + path);
    ::close(file);
}

}  // namespace

void stageDevices(const std::string& stage)
{
    if (::mount("solvane-dev", stage.c_str(), "tmpfs", MS_NOSUID, "size=1m,mode=0755") != 0)
        fail("cannot mount a tmpfs on " + stage);
    for (const auto& entry : fs::directory_iterator("/dev")) {
        const std::string name = entry.path().filename().string();
        if (name == "log")
            continue;
        const std::string copy = stage + "/" + name;
        // The kernel finds the pseudo-terminals of /dev/ptmx in the folder "pts" beside the
        // node, which a node bound in alone has not: the entry of pts itself serves instead.
        if (name == "ptmx") {
            fs::create_symlink("pts/ptmx", copy);
            continue;
        }
        if (entry.is_symlink()) {
            fs::create_symlink(fs::read_symlink(entry.path()), copy);
            continue;
        }
        if (entry.is_directory())
            fs::create_directory(copy);
        else
            makeMountPoint(copy);
        if (::mount(entry.path().c_str(), copy.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
            fail("cannot bind " + entry.path().string());
    }
}

void bindLogSocket(const std::string& stage, const std::string& socket)
{
    const std::string log = stage + "/log";
    makeMountPoint(log);
    if (::mount(socket.c_str(), log.c_str(), nullptr, MS_BIND, nullptr) != 0)
        fail("cannot bind " + socket + " as " + log);
}

void replaceDevices(const std::string& stage)
{
    if (::mount(stage.c_str(), "/dev", nullptr, MS_MOVE, nullptr) != 0)
        fail("cannot move " + stage + " onto /dev");
    ::rmdir(stage.c_str());  // empty now that its file system has moved
}

}  // namespace testsupport
