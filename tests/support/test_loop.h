#pragma once

// The event loop of the toolkit-free tests, with the same calls on every system, so that one
// test source runs on Linux and on Windows: a serial watch that the test runs itself with
// runUntil(done, timeout) and runFor(duration), also from inside a callback as a modal box
// would, and onTurn, called after every turn of the loop.
//   Linux:   PollSerialWatch, a serial watch on poll().
//   Windows: the programs' own Win32 event loop, with a timer for the time limits.
#ifdef _WIN32
#include "tests/support/win32_test_loop.h"
namespace testsupport {
using TestLoop = Win32TestLoop;
}
#else
#include "tests/support/poll_serial_watch.h"
namespace testsupport {
using TestLoop = PollSerialWatch;
}
#endif
