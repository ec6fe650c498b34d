#pragma once

#include <windows.h>

namespace platform {

// On Windows an open serial line is waited on through the event of its overlapped read: the
// line keeps one read outstanding, and the event is signalled while received bytes wait to be
// handed out and once the read has failed because the line is gone. A manual-reset event: it
// stays signalled until the line has handed out everything and started its next read.
struct SerialWaitable {
    HANDLE event = nullptr;
};

}  // namespace platform
