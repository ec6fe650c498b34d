#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace testsupport {

// Users other than the one running the tests, for what only shows between two users: a folder
// the user may not write, another user's file or link. Root, who runs the tests, may act as
// any of them; nobody else can.
inline constexpr uid_t kVictimUser = 65534;    // "nobody"
inline constexpr uid_t kAttackerUser = 65533;  // a second unprivileged user, name or not

inline bool canActAsOtherUsers() { return ::geteuid() == 0; }

// The exit code of a child that could not become the user.
inline constexpr int kCannotBecomeUser = 125;

// Runs body in a child process as the user `uid` (its own group, no supplementary groups,
// no privilege left, the same working directory) and gives body's result, or -1 when the
// child did not exit normally. Needs canActAsOtherUsers().
inline int runAsUser(uid_t uid, const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 || ::setresuid(uid, uid, uid) != 0)
            ::_exit(kCannotBecomeUser);
        ::_exit(body() & 0xFF);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testsupport
