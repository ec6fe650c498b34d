#pragma once

// What the serial line's tests (serial_line_test.cpp, one source for every system) need of
// the system they run on, where the systems truly differ: how a test reaches its receiver's
// port, waits on a line, leaves bytes waiting before an open, what is no serial device, and
// the error numbers. Linux: serial_line_fixture_linux.cpp (pseudo-terminals); Windows:
// serial_line_fixture_windows.cpp (the COM ports of scripts/wine-tests.sh).

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/serial_line.h"
#include "tests/support/test_receiver.h"

namespace serialtest {

// The test receivers' ports. On Windows those the harness feeds to this program alone
// (tests/support/wine_port.h), the second for the line that vanishes, since a port that has
// hung up serves no more in a program; on Linux any number will do.
inline constexpr int kPort = 5;
inline constexpr int kVanishingPort = 6;

// The device path of the receiver's port, as SerialLine::open takes it.
std::string devicePath(const testsupport::TestPorts& ports, const testsupport::TestReceiver& receiver);

// Waits until the line has something to tell, received bytes or that it has vanished, or
// the timeout has passed; whether it has. A timeout of 0 asks without waiting.
bool waitForInput(const platform::SerialLine& line, std::chrono::milliseconds timeout);

// Sends bytes while no line of this layer is open and waits until they wait, unread, in the
// device's input queue: a receiver that talked before anyone listened. False when they do
// not get there.
bool leaveWaiting(const std::string& path, testsupport::TestReceiver& receiver, std::string_view bytes);

// The error numbers of this system that the line promises (errno on Linux, GetLastError on
// Windows); 0 where the system gives no one number, and any but 0 will do.
struct SystemErrors {
    int busy;         // a second opener turned away
    int badSettings;  // settings the driver refuses (rate 0)
    int vanished;     // a read once the device has gone
};
SystemErrors systemErrors();

// Whether this system turns away a second opener of a port. Wine lets any number of
// openers share a COM port; Windows and Linux do not.
bool turnsAwaySecondOpener();

// A path the line must refuse to open, and what it must say.
struct NotASerialLine {
    const char* legend;
    std::string path;
    int osError;          // 0: any but 0
    const char* message;  // nullptr: the system's message for the error number
};

// What this system has that is no serial line: a missing device, the regular file at
// `regularFile`, and devices that are no serial terminal.
std::vector<NotASerialLine> notSerialLines(const std::string& regularFile);

}  // namespace serialtest
