#pragma once

// Where the toolkit-free tests find their ports, with the same calls on every system:
// directory() is the port directory to hand the components.
//   Linux:   a temporary port map whose names lead to the test's pseudo-terminals only.
//   Windows: the system's port list, under Wine the COM ports that scripts/wine-tests.sh maps
//            to pseudo-terminals it feeds (tests/support/wine_port.h).
#ifdef _WIN32
#include "platform/os/port_names.h"
namespace testsupport {
struct TestPorts {
    const platform::PortDirectory& directory() const { return platform::systemPortDirectory(); }
};
}  // namespace testsupport
#else
#include "tests/support/pty_port_map.h"
namespace testsupport {
using TestPorts = TemporaryPortMap;
}
#endif
