// The serial line's tests on Windows: each receiver a COM port that scripts/wine-tests.sh maps
// to a pseudo-terminal it feeds (tests/support/wine_port.h).
#include "tests/platform/os/serial_line_fixture.h"

#include <windows.h>

#include "platform/os/serial_waitable_windows.h"
#include "platform/os/wide_text_windows.h"
#include "tests/support/loop_deadline_windows.h"
#include "tests/support/wine_port.h"

namespace serialtest {

std::string devicePath(const testsupport::TestPorts&, const testsupport::TestReceiver& receiver)
{
    return "\\\\.\\" + receiver.portName();
}

bool waitForInput(const platform::SerialLine& line, std::chrono::milliseconds timeout)
{
    return ::WaitForSingleObject(line.waitable().event, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
}

bool leaveWaiting(const std::string& path, testsupport::TestReceiver& receiver, std::string_view bytes)
{
    // A line of this layer keeps a read outstanding, which would take the bytes out of the
    // driver's queue: the port is opened apart from it, and only asked how much waits.
    const HANDLE port = ::CreateFileW(platform::wideFromUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE)
        return false;
    bool waiting = receiver.write(bytes);
    for (int round = 0; waiting && round < 500; ++round) {
        DWORD errors = 0;
        COMSTAT status{};
        if (!::ClearCommError(port, &errors, &status) || status.cbInQue >= bytes.size())
            break;
        ::Sleep(20);
    }
    DWORD errors = 0;
    COMSTAT status{};
    waiting = waiting && ::ClearCommError(port, &errors, &status) && status.cbInQue == bytes.size();
    ::CloseHandle(port);
    return waiting;
}

SystemErrors systemErrors()
{
    // A vanished pseudo-terminal reads as a broken pipe under Wine; an unplugged USB port
    // gives other codes on Windows.
    return {ERROR_ACCESS_DENIED, ERROR_INVALID_PARAMETER, testsupport::runsUnderWine() ? ERROR_BROKEN_PIPE : 0};
}

bool turnsAwaySecondOpener()
{
    // Windows refuses to share a COM port opened without sharing; Wine shares it all the same.
    return !testsupport::runsUnderWine();
}

std::vector<NotASerialLine> notSerialLines(const std::string& regularFile)
{
    return {
        {"missing device", "\\\\.\\vcom1", ERROR_FILE_NOT_FOUND, nullptr},
        {"port whose device is gone", "\\\\.\\COM" + std::to_string(testsupport::kMissingWinePort), 0, nullptr},
        {"regular file", regularFile, 0, nullptr},
        {"character device that is no terminal", "\\\\.\\NUL", 0, nullptr},
    };
}

}  // namespace serialtest
