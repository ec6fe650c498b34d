// The serial line's tests on Linux: each receiver a pseudo-terminal reached through a
// temporary port map, whose link the line follows to the device.
#include "tests/platform/os/serial_line_fixture.h"

#include <poll.h>

#include <cerrno>

#include "platform/os/serial_waitable_linux.h"

namespace serialtest {

std::string devicePath(const testsupport::TestPorts& ports, const testsupport::TestReceiver& receiver)
{
    return ports.folder() + "/" + receiver.portName();
}

bool waitForInput(const platform::SerialLine& line, std::chrono::milliseconds timeout)
{
    pollfd wait{line.waitable().descriptor, POLLIN, 0};
    return ::poll(&wait, 1, static_cast<int>(timeout.count())) > 0;
}

bool leaveWaiting(const std::string& path, testsupport::TestReceiver& receiver, std::string_view bytes)
{
    // A fresh pseudo-terminal is cooked until a line sets it up: it would hold the bytes back
    // until a line end. So a line is opened first, and closed again once they wait.
    platform::SerialLine line;
    line.open(path, {});
    if (!receiver.write(bytes))
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (line.bytesWaiting() < bytes.size() && std::chrono::steady_clock::now() < deadline)
        waitForInput(line, std::chrono::milliseconds(100));
    return line.bytesWaiting() == bytes.size();
}

SystemErrors systemErrors()
{
    return {EBUSY, EINVAL, EIO};
}

bool turnsAwaySecondOpener()
{
    return true;
}

std::vector<NotASerialLine> notSerialLines(const std::string& regularFile)
{
    return {
        {"missing device", "/dev/solvane-no-such-device", ENOENT, "No such file or directory"},
        {"regular file", regularFile, ENOTTY, "Not a serial device"},
        {"character device that is no terminal", "/dev/null", ENOTTY, "Not a serial device"},
        {"controlling terminal", "/dev/tty", ENOTTY, "Not a serial device"},
        {"pseudo-terminal multiplexer", "/dev/ptmx", ENOTTY, "Not a serial device"},
    };
}

}  // namespace serialtest
