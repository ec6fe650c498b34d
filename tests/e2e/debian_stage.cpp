/*
 * Builds a throwaway root file system from the machine's own folders and runs shell commands in it
 * as root. A forked holder enters its own user and mount namespaces, builds the stage from steps
 * planned before the fork, chroots into it and then only waits, keeping the namespaces alive. It
 * writes to ready and waits on go for its identity maps, and ends when the parent closes release.
 * Commands enter its namespaces and root through nsenter; outside() reaches the stage's files from
 * the machine.
 */
#include "tests/e2e/debian_stage.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "tests/support/child_process.h"

namespace e2e {

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Every id of the namespace stands for the same id outside.
constexpr char kIdentityMap[] = "0 0 4294967295\n";

// One step of building the stage, with every path made before the fork: the holder runs
// plain system calls only.
struct Step {
    // Steps run in plan order, so each mount point is made before the mount on it.
    enum Kind { Folder, Mount, Bind, Link, EmptyFile } kind;
    std::string path;
    std::string source;  // Mount: the file system's type; Bind: what to bind; Link: the target
    std::string options;
    unsigned long flags = 0;
    mode_t mode = 0755;
};

Step folder(std::string path, mode_t mode = 0755)
{
    return {Step::Folder, std::move(path), {}, {}, 0, mode};
}

// The type also serves as the mount's source name.
Step mountOf(const char* type, std::string path, std::string options, unsigned long flags)
{
    return {Step::Mount, std::move(path), type, std::move(options), flags, 0};
}

// The tmpfs over scratch comes first, so every folder, upper layer and device file after it lives
// in memory, seen only in the holder's mount namespace.
std::vector<Step> stagePlan(const std::string& scratch)
{
    const std::string root = scratch + "/root";
    std::vector<Step> steps = {
        mountOf("tmpfs", scratch, "mode=0700", MS_NOSUID | MS_NODEV),
        folder(scratch + "/layers", 0700),
        folder(root),
    };
    // The machine's own folders, seen through overlays that write into the memory.
    for (const std::string name : {"usr", "etc", "var"}) {
        const std::string layers = scratch + "/layers/" + name;
        steps.push_back(folder(layers, 0700));
        steps.push_back(folder(layers + "/upper"));
        steps.push_back(folder(layers + "/work"));
        steps.push_back(folder(root + "/" + name));
        // Each overlay shows the machine's folder with changes going to an upper layer on the
        // tmpfs; userxattr is the option an overlay mounted inside a user namespace needs.
        steps.push_back(mountOf("overlay", root + "/" + name,
                                "lowerdir=/" + name + ",upperdir=" + layers + "/upper,workdir=" + layers
                                    + "/work,userxattr",
                                MS_NOSUID));
    }
    // The links of a merged /usr (/bin -> usr/bin and the like), as the machine has them.
    for (const std::string name : {"bin", "sbin", "lib", "lib32", "lib64", "libx32"}) {
        std::error_code error;
        // A name that is not a link here, or is absent, is skipped; /bin -> usr/bin gives root/bin
        // -> usr/bin, which resolves inside the stage after the chroot.
        const fs::path target = fs::read_symlink("/" + name, error);
        if (!error)
            steps.push_back({Step::Link, root + "/" + name, target.string(), {}, 0, 0});
    }
    steps.push_back(folder(root + "/tmp", 01777));
    steps.push_back(folder(root + "/run"));
    steps.push_back(folder(root + "/root", 0700));
    steps.push_back(folder(root + "/dev"));
    // Device nodes cannot be made inside a user namespace, so each is an empty file with the
    // machine's device bound over it.
    for (const std::string device : {"null", "zero", "full", "random", "urandom"}) {
        steps.push_back({Step::EmptyFile, root + "/dev/" + device, {}, {}, 0, 0644});
        steps.push_back({Step::Bind, root + "/dev/" + device, "/dev/" + device, {}, 0, 0});
    }
    return steps;
}

// In the holder: plain system calls only.
[[noreturn]] void failInHolder(const char* step, const char* path)
{
    const char* reason = std::strerror(errno);
    for (const char* part : {"stage: ", step, " ", path, ": ", reason, "\n"})
        (void)!::write(2, part, std::strlen(part));
    ::_exit(125);
}

// The holder: enters a user and mount namespace of its own, waits for its id maps, builds the
// stage, makes its root the stage's root and waits until `release` is closed.
[[noreturn]] void holdStage(const std::vector<Step>& steps, const std::string& root, int output, int ready, int go,
                            int release)
{
    if (::dup2(output, 2) < 0)
        ::_exit(125);
    ::umask(022);
    // Both namespaces come from one call, so the new user namespace owns the new mount namespace
    // and its root may mount in it.
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        failInHolder("unshare", "");
    char signal = 'u';
    if (::write(ready, &signal, 1) != 1 || ::read(go, &signal, 1) != 1)
        failInHolder("waiting for the id maps", "");
    // Id 0 exists only after the parent has written the identity maps, hence the wait above.
    if (::setresgid(0, 0, 0) != 0 || ::setresuid(0, 0, 0) != 0)
        failInHolder("becoming the namespace's root", "");
    // Private mounts keep every mount of the stage from spreading back to the machine's namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        failInHolder("making the mounts private", "/");

    for (const Step& step : steps) {
        const char* path = step.path.c_str();
        switch (step.kind) {
        case Step::Folder:
            // chmod follows mkdir because the umask of 022 masks mkdir's mode: 01777 would leave
            // /tmp at 01755.
            if (::mkdir(path, step.mode) != 0 || ::chmod(path, step.mode) != 0)
                failInHolder("making the folder", path);
            break;
        case Step::Mount:
            if (::mount(step.source.c_str(), path, step.source.c_str(), step.flags, step.options.c_str()) != 0)
                failInHolder("mounting", path);
            break;
        case Step::Bind:
            if (::mount(step.source.c_str(), path, nullptr, MS_BIND, nullptr) != 0)
                failInHolder("binding", path);
            break;
        case Step::Link:
            if (::symlink(step.source.c_str(), path) != 0)
                failInHolder("linking", path);
            break;
        case Step::EmptyFile: {
            const int file = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, step.mode);
            if (file < 0)
                failInHolder("making the file", path);
            ::close(file);
            break;
        }
        }
    }
    // After chroot the holder's root is the stage's root; nsenter's --root and --wd later take
    // this root and /.
    if (::chroot(root.c_str()) != 0 || ::chdir("/") != 0)
        failInHolder("entering", root.c_str());

    signal = 'r';
    if (::write(ready, &signal, 1) != 1)
        ::_exit(125);
    // Only end-of-file or an error other than EINTR ends the wait; the bytes read are ignored.
    for (;;) {
        const ssize_t got = ::read(release, &signal, 1);
        if (got == 0 || (got < 0 && errno != EINTR))
            ::_exit(0);
    }
}

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream file(path);
    file << text;
    file.close();
    if (!file)
        throw std::runtime_error("cannot write " + path);
}

}  // namespace

bool DebianStage::available()
{
    return ::geteuid() == 0;
}

bool DebianStage::Run::succeeded() const
{
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

DebianStage::DebianStage()
{
    if (!available())
        throw std::runtime_error("a Debian stage needs root");
    const std::string scratch = mountPoint_.path();
    // The plan is made before the fork, so the holder only runs system calls.
    const std::vector<Step> steps = stagePlan(scratch);
    const std::string root = scratch + "/root";
    const std::string log = logs_.file("holder.log");

    const int output = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int ready[2], go[2], release[2];
    if (output < 0 || ::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(go, O_CLOEXEC) != 0
        || ::pipe2(release, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot prepare the stage");
    holder_ = ::fork();
    // The holder closes the parent's ends; kept, its own write end of release would hold the pipe
    // open and it would never see end-of-file.
    if (holder_ == 0) {
        ::close(ready[0]);
        ::close(go[1]);
        ::close(release[1]);
        holdStage(steps, root, output, ready[1], go[0], release[0]);
    }
    ::close(output);
    ::close(ready[1]);
    ::close(go[0]);
    ::close(release[0]);
    // Kept open for the stage's whole life; closing it in the destructor ends the holder.
    release_ = release[1];
    const auto holderLog = [&] {
        std::ifstream file(log);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    };
    try {
        // A failed fork is thrown inside the try so the catch closes the pipes.
        if (holder_ < 0)
            throw std::runtime_error("cannot fork");
        char signal = 0;
        // A holder that dies before signalling gives end-of-file here, and its log goes into the
        // message.
        if (::read(ready[0], &signal, 1) != 1)
            throw std::runtime_error("the stage's namespace was not made:\n" + holderLog());
        // Every id inside stands for the same id outside, so files made in the stage keep the
        // machine's owners.
        writeFile("/proc/" + std::to_string(holder_) + "/uid_map", kIdentityMap);
        writeFile("/proc/" + std::to_string(holder_) + "/gid_map", kIdentityMap);
        signal = 'g';
        if (::write(go[1], &signal, 1) != 1 || ::read(ready[0], &signal, 1) != 1)
            throw std::runtime_error("the stage was not built:\n" + holderLog());
    } catch (...) {
        ::close(ready[0]);
        ::close(go[1]);
        ::close(release_);
        // The check keeps a failed fork's -1 from reaching kill, which with -1 signals every
        // process the caller may signal.
        if (holder_ > 0) {
            ::kill(holder_, SIGKILL);
            ::waitpid(holder_, nullptr, 0);
        }
        throw;
    }
    ::close(ready[0]);
    ::close(go[1]);
}

// Up to 1000 polls 10 ms apart, 10 s in all, before SIGKILL.
DebianStage::~DebianStage()
{
    ::close(release_);
    // The holder ends as soon as it sees the pipe closed; a generous wait, then by force.
    for (int tries = 0; tries < 1000; ++tries) {
        if (::waitpid(holder_, nullptr, WNOHANG) == holder_)
            return;
        std::this_thread::sleep_for(10ms);
    }
    ::kill(holder_, SIGKILL);
    ::waitpid(holder_, nullptr, 0);
}

DebianStage::Run DebianStage::run(const std::string& command,
                                  const std::vector<std::pair<std::string, std::string>>& environment,
                                  std::chrono::seconds timeout)
{
    // env -i clears the environment, so a command sees only these fixed names and the caller's
    // pairs.
    std::vector<std::string> words = {"nsenter", "--target", std::to_string(holder_), "--user", "--mount",
                                      "--root", "--wd", "--", "/usr/bin/env", "-i",
                                      "PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin",
                                      "HOME=/root", "LC_ALL=C.UTF-8", "DEBIAN_FRONTEND=noninteractive"};
    for (const auto& [name, value] : environment)
        words.push_back(name + "=" + value);
    for (const char* word : {"/bin/sh", "-c"})
        words.push_back(word);
    words.push_back(command);

    // runs_ is raised before use, so the first run logs to run-1.log.
    testsupport::ChildProcess child(words, logs_.file("run-" + std::to_string(++runs_) + ".log"));
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!child.ended() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    // Taken before stop(), so a run cut off at the deadline gets a note in its output.
    const bool intime = child.ended();
    Run result{child.stop(), child.output()};
    if (!intime)
        result.output += "\n(did not end in time)";
    return result;
}

// For holder 4242, "/etc/hosts" gives "/proc/4242/root/etc/hosts", the stage's file as the machine
// reaches it.
std::string DebianStage::outside(const std::string& path) const
{
    return "/proc/" + std::to_string(holder_) + "/root" + path;
}

}  // namespace e2e
