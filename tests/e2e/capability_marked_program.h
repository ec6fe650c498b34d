#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace e2e {

// A copy of a program with the file capability cap_sys_time, as an administrator's setcap
// gives the installed program, run by an ordinary user. The kernel starts such a program in
// secure-execution mode. It all happens inside a user namespace of its own, whose root marks
// the copy: the capability then counts inside that namespace alone, so the program can never
// change this machine's clock, and the copy gives nobody the right outside it.
//
// The namespace maps its root and one user to ids of their own outside; only root may write
// such a map, so the run needs root (available()). Owned by one test; the program is killed
// when the object goes.
class CapabilityMarkedProgram {
public:
    // Whether this process may run one (it is root).
    static bool available();

    // Copies `program` into `folder` (which must let every user in), marks the copy and starts
    // it with `arguments` and no environment but `environment` ("NAME=value"), in
    // `workingDirectory` (which the user must be able to enter). Its stdout and stderr go to
    // `outputFile`. Throws when any step fails; the copy never keeps a mark that is not the
    // namespace's own.
    CapabilityMarkedProgram(const std::string& program, const std::string& folder,
                            const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                            const std::string& workingDirectory, std::string outputFile);
    ~CapabilityMarkedProgram();
    CapabilityMarkedProgram(const CapabilityMarkedProgram&) = delete;
    CapabilityMarkedProgram& operator=(const CapabilityMarkedProgram&) = delete;

    pid_t pid() const { return pid_; }

    // Whether it has ended (reaping it when it has).
    bool ended();

    // What it and the set-up wrote so far.
    std::string output() const;

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    std::string outputFile_;
};

// Whether the running process `pid` was started in secure-execution mode (AT_SECURE); false
// when that cannot be read.
bool startedInSecureExecution(pid_t pid);

// Whether the running process `pid` holds the capability `capability` in its permitted set.
bool holdsCapability(pid_t pid, int capability);

}  // namespace e2e
