#pragma once

#include <string>
#include <vector>

namespace e2e {

// The system log's socket /dev/log, owned by the test: what programs started afterwards send
// to the system log (syslog(3)) arrives here instead. Only inside the test's private mount
// namespace (see tests/support/private_mount_namespace.h; the constructor refuses anywhere
// else): there /dev is replaced by a small memory file system that holds the machine's device
// entries (bound in from the real /dev, which itself is never written to) and this socket as
// "log".
// The replacement ends with the namespace.
class SystemLogSocket {
public:
    SystemLogSocket();
    ~SystemLogSocket();
    SystemLogSocket(const SystemLogSocket&) = delete;
    SystemLogSocket& operator=(const SystemLogSocket&) = delete;

    // The messages that have arrived and not been taken yet, oldest first, each as sent
    // ("<13>Jun 30 13:00:00 solvane[42]: ..."). Does not wait: a message whose send() has
    // returned is here.
    std::vector<std::string> take();

private:
    int socket_ = -1;
};

}  // namespace e2e
