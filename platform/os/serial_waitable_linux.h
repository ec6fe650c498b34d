#pragma once

namespace platform {

// On Linux an open serial line is waited on through its file descriptor: it polls readable
// while bytes are waiting and once the line has hung up.
struct SerialWaitable {
    int descriptor = -1;
};

}  // namespace platform
