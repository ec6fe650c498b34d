#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace testsupport {

// A COM port that scripts/wine-tests.sh has mapped to a pseudo-terminal on the Linux side of
// Wine, and the named pipe that feeds it: what the test writes to the pipe, a writer of the
// script's (socat) passes on into the pseudo-terminal, where the port receives it. Closing the
// pipe ends that writer, which closes the pseudo-terminal: the port's line vanishes.
//
// Ports by test program, so that programs running at the same time never share one:
//   COM5, COM6   windows_serial_tests (COM6: the line that vanishes)
//   COM7         solvane_serial_windows_tests
//   COM8         solvane_nl_port_windows_tests
//   COM9         event_loop_tests
//   COM10        solvane_serial_tests
//   COM11        solvane_nl_port_tests
//   COM13        solvane_win32_window_tests
//   COM14        solvane_nl_win32_window_tests
// (The end-to-end scripts link ports of their own: COM12 and COM15.)
// A port's pipe is opened at the first write and stays open until hangUp() or the end of the
// program (closing it ends the port's pseudo-terminal, and the next one takes a moment to
// come); after hangUp() the port serves no more in that program.
class WinePort {
public:
    // The one object of COM<number> in this program.
    static WinePort& of(int number);

    ~WinePort();
    WinePort(const WinePort&) = delete;
    WinePort& operator=(const WinePort&) = delete;

    const std::string& name() const { return name_; }  // "COM5"
    std::string devicePath() const { return "\\\\.\\" + name_; }

    // Whether the script has mapped the port.
    bool mapped() const;

    // Writes all bytes into the pipe; false when that fails. Blocks while the port does not
    // take them in: call it from a thread of its own while the event loop runs.
    bool write(std::string_view bytes);

    // Closes the pipe, for good: the port's pseudo-terminal goes away.
    void hangUp();

private:
    explicit WinePort(int number);

    std::string name_;
    std::wstring feedPath_;
    HANDLE feed_ = INVALID_HANDLE_VALUE;
};

// The COM port that the script maps to a device that is not there.
inline constexpr int kMissingWinePort = 20;

}  // namespace testsupport
