#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "tests/support/test_ports.h"

#ifndef _WIN32
#include "tests/support/pty.h"
#endif

namespace testsupport {

// The receiver that a toolkit-free test plays, on the port COM<number> of its TestPorts, with
// the same calls on every system:
//   Linux:   a fresh pseudo-terminal, mapped under that name; any number will do.
//   Windows: the COM port of that number that scripts/wine-tests.sh feeds; each test program
//            has ports of its own (tests/support/wine_port.h), and a port that has hung up
//            serves no more in that program.
class TestReceiver {
public:
    TestReceiver(TestPorts& ports, int number);
    ~TestReceiver();
    TestReceiver(const TestReceiver&) = delete;
    TestReceiver& operator=(const TestReceiver&) = delete;

    int number() const { return number_; }
    std::string portName() const { return "COM" + std::to_string(number_); }

    // Whether the port can be fed here (on Windows: only under the harness).
    bool available() const;

    // Sends bytes to the port. Blocks while the port does not take them in: bytes beyond what
    // its input queue holds need a thread of their own while the event loop runs.
    bool write(std::string_view bytes);

    // The receiver goes away: the port's line hangs up.
    void hangUp();

#ifndef _WIN32
    // The pseudo-terminal, for what only Linux can look at (the line settings, open descriptors).
    PseudoTerminal& pty() { return *pty_; }
#endif

private:
    int number_;
#ifndef _WIN32
    std::unique_ptr<PseudoTerminal> pty_;
#endif
};

}  // namespace testsupport
