#pragma once

namespace platform {

// Whether this process was started with more rights than the user who started it: on Linux
// a program file with a capability (setcap) or the set-user-ID bit, a start the kernel marks
// as secure execution. The C library's loader then ignores LD_PRELOAD and its kind; the
// program itself must ignore, in the same way, whatever names code for it to load.
bool startedWithMoreRights();

}  // namespace platform
