/*
 * Runs a copy of a program marked with the file capability CAP_SYS_TIME inside a fresh user
 * namespace, as that namespace's ordinary user, and reads a running process's secure-execution
 * flag and permitted set from /proc. The constructor steps a forked child along two pipes: the
 * child writes to ready and waits on go. The child unshares; the parent writes the id maps; the
 * child becomes the namespace's root and marks the copy; the parent checks the stored mark; the
 * child drops to its user and execs the copy.
 */
#include "tests/e2e/capability_marked_program.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <sched.h>
#include <signal.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace e2e {

namespace {

// The ids outside that the namespace's root and its user stand for: high ones that no
// account of the machine has, so that the copy (owned by the root) and the files the program
// writes belong to nobody outside.
constexpr uid_t kOutsideRoot = 2'100'000'000;
// Inside the namespace the program runs as 1000; outside, that id is 2'100'001'000.
constexpr uid_t kUser = 1000;
constexpr uid_t kOutsideUser = kOutsideRoot + kUser;

// The pointers point into `words`, which must outlive the result and must not grow; the trailing
// null is what execve expects.
std::vector<char*> pointers(std::vector<std::string>& words)
{
    std::vector<char*> result;
    for (auto& word : words)
        result.push_back(word.data());
    result.push_back(nullptr);
    return result;
}

// Closed before the check: the text reaches the file only at the flush, and a write the kernel
// refuses, such as a bad id map, shows only there.
void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream file(path);
    file << text;
    file.close();
    if (!file)
        throw std::runtime_error("cannot write " + path);
}

// In the child between fork and exec: plain system calls only.
[[noreturn]] void failInChild(const char* step)
{
    const char* reason = std::strerror(errno);
    const char prefix[] = "capability-marked run: ";
    (void)!::write(2, prefix, sizeof prefix - 1);
    (void)!::write(2, step, std::strlen(step));
    (void)!::write(2, ": ", 2);
    (void)!::write(2, reason, std::strlen(reason));
    (void)!::write(2, "\n", 1);
    ::_exit(125);
}

bool sameText(const char* a, ssize_t aLength, const char* b, ssize_t bLength)
{
    return aLength == bLength && std::memcmp(a, b, static_cast<std::size_t>(aLength)) == 0;
}

// The child: enters a user namespace of its own, marks the copy as that namespace's root,
// becomes the namespace's ordinary user and starts the copy.
[[noreturn]] void runInNamespace(const char* copy, char* const* argv, char* const* envp, const char* workingDirectory,
                                 int output, int ready, int go)
{
    if (::dup2(output, 1) < 0 || ::dup2(output, 2) < 0)
        ::_exit(125);
    const int nothing = ::open("/dev/null", O_RDONLY);
    if (nothing < 0 || ::dup2(nothing, 0) < 0)
        failInChild("stdin");
    ::setpgid(0, 0);

    // readlink gives no terminating null, so the lengths are kept; the same text after unshare
    // means the child never left the machine's namespace.
    char before[64];
    const ssize_t beforeLength = ::readlink("/proc/self/ns/user", before, sizeof before);
    if (beforeLength <= 0 || ::unshare(CLONE_NEWUSER) != 0)
        failInChild("unshare");
    char signal = 'r';
    // The child cannot take id 0 until the parent has written the maps, and the parent can write
    // them only once the child is in its namespace.
    if (::write(ready, &signal, 1) != 1 || ::read(go, &signal, 1) != 1)
        failInChild("waiting for the id maps");
    char after[64];
    const ssize_t afterLength = ::readlink("/proc/self/ns/user", after, sizeof after);
    if (afterLength <= 0 || sameText(before, beforeLength, after, afterLength)) {
        errno = EPERM;
        failInChild("still in the machine's user namespace");
    }

    // Id 0 exists here only through the map to kOutsideRoot, which owns the copy; as the
    // namespace's root the child may mark it.
    if (::setresgid(0, 0, 0) != 0 || ::setresuid(0, 0, 0) != 0)
        failInChild("becoming the namespace's root");
    // The child writes revision 2; coming from a namespace's root, the kernel stores it as
    // revision 3 naming that root's outside id, which the parent reads back.
    vfs_cap_data mark{};
    mark.magic_etc = VFS_CAP_REVISION_2 | VFS_CAP_FLAGS_EFFECTIVE;
    mark.data[0].permitted = 1u << CAP_SYS_TIME;
    if (::setxattr(copy, "security.capability", &mark, XATTR_CAPS_SZ_2, 0) != 0)
        failInChild("marking the copy");
    signal = 'm';  // the parent checks the mark from outside
    if (::write(ready, &signal, 1) != 1 || ::read(go, &signal, 1) != 1)
        failInChild("waiting for the mark to be checked");

    // Groups and gid change before uid, since at uid 1000 the child may no longer change them.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kUser, kUser, kUser) != 0 || ::setresuid(kUser, kUser, kUser) != 0)
        failInChild("becoming the namespace's user");
    if (::chdir(workingDirectory) != 0)
        failInChild("entering the working directory");
    ::execve(copy, argv, envp);
    failInChild("starting the copy");
}

}  // namespace

bool CapabilityMarkedProgram::available()
{
    return ::geteuid() == 0;
}

CapabilityMarkedProgram::CapabilityMarkedProgram(const std::string& program, const std::string& folder,
                                                 const std::vector<std::string>& arguments,
                                                 const std::vector<std::string>& environment,
                                                 const std::string& workingDirectory, std::string outputFile)
    : outputFile_(std::move(outputFile))
{
    if (!available())
        throw std::runtime_error("a capability-marked run needs root");
    // The copy belongs to the namespace's root, which may mark it; everyone may run it.
    const std::string copy = folder + "/" + std::filesystem::path(program).filename().string();
    std::filesystem::copy_file(program, copy, std::filesystem::copy_options::overwrite_existing);
    if (::chown(copy.c_str(), kOutsideRoot, kOutsideRoot) != 0 || ::chmod(copy.c_str(), 0755) != 0)
        throw std::runtime_error("cannot hand " + copy + " to the namespace");

    std::vector<std::string> argumentWords = {copy};
    argumentWords.insert(argumentWords.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environmentWords = environment;
    const auto argv = pointers(argumentWords);
    const auto envp = pointers(environmentWords);

    // O_CLOEXEC keeps the file and the pipes from the copy; the child's dup2 copies onto 1 and 2
    // lack the flag and survive the exec.
    const int output = ::open(outputFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int ready[2];
    int go[2];
    if (output < 0 || ::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(go, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot prepare the run");
    pid_ = ::fork();
    if (pid_ == 0)
        runInNamespace(copy.c_str(), argv.data(), envp.data(), workingDirectory.c_str(), output, ready[1], go[0]);
    ::close(output);
    ::close(ready[1]);
    ::close(go[0]);
    if (pid_ < 0) {
        ::close(ready[0]);
        ::close(go[1]);
        throw std::runtime_error("cannot fork");
    }

    // The namespace's root and user stand for the ids of their own outside.
    try {
        char signal = 0;
        // A child that dies before signalling gives end-of-file here, because the parent has
        // closed its copies of the child's ends, and the message then carries the output.
        if (::read(ready[0], &signal, 1) != 1)
            throw std::runtime_error("the child did not enter its namespace:\n" + this->output());
        // The map reads "0 2100000000 1" and "1000 2100001000 1": the namespace's root and its
        // user each stand for one outside id.
        const std::string map = "0 " + std::to_string(kOutsideRoot) + " 1\n" + std::to_string(kUser) + " "
                                + std::to_string(kOutsideUser) + " 1\n";
        writeFile("/proc/" + std::to_string(pid_) + "/uid_map", map);
        writeFile("/proc/" + std::to_string(pid_) + "/gid_map", map);
        signal = 'g';
        if (::write(go[1], &signal, 1) != 1 || ::read(ready[0], &signal, 1) != 1)
            throw std::runtime_error("the child did not mark the copy:\n" + this->output());
        // Seen from outside, the mark of a namespace's root names that root's id here; one
        // without it would give the right to whoever runs the copy here.
        vfs_ns_cap_data stored{};
        // From outside, a mark made by the namespace's root has revision 3's size and names
        // kOutsideRoot; any other mark is removed before the throw.
        const ssize_t size = ::getxattr(copy.c_str(), "security.capability", &stored, sizeof stored);
        if (size != XATTR_CAPS_SZ_3 || (stored.magic_etc & VFS_CAP_REVISION_MASK) != VFS_CAP_REVISION_3
            || stored.rootid != kOutsideRoot) {
            ::removexattr(copy.c_str(), "security.capability");
            throw std::runtime_error("the copy's mark is not the namespace's own");
        }
        // The constructor returns while the child drops to kUser and starts the copy.
        if (::write(go[1], &signal, 1) != 1)
            throw std::runtime_error("cannot let the child go");
    } catch (...) {
        ::close(ready[0]);
        ::close(go[1]);
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        throw;
    }
    ::close(ready[0]);
    ::close(go[1]);
}

CapabilityMarkedProgram::~CapabilityMarkedProgram()
{
    if (pid_ > 0 && !ended()) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

// The status is kept because a reaped pid can no longer be waited for.
bool CapabilityMarkedProgram::ended()
{
    if (status_)
        return true;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_)
        status_ = status;
    return status_.has_value();
}

std::string CapabilityMarkedProgram::output() const
{
    std::ifstream file(outputFile_, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// auxv holds pairs of words, a type and its value, ending at AT_NULL; an unreadable process gives
// false.
bool startedInSecureExecution(pid_t pid)
{
    std::ifstream auxv("/proc/" + std::to_string(pid) + "/auxv", std::ios::binary);
    unsigned long entry[2];
    while (auxv.read(reinterpret_cast<char*>(entry), sizeof entry) && entry[0] != AT_NULL)
        if (entry[0] == AT_SECURE)
            return entry[1] != 0;
    return false;
}

// CapPrm is a hex mask: for CAP_SYS_TIME, 25, the mask 0000000002000000 has bit 25 set and gives
// true.
bool holdsCapability(pid_t pid, int capability)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("CapPrm:"))
            return (std::stoull(line.substr(7), nullptr, 16) >> capability & 1u) != 0;
    return false;
}

}  // namespace e2e
