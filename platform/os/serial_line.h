#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace platform {

enum class LineParity { None, Odd, Even, Mark, Space };
enum class LineStopBits { One, OnePointFive, Two };  // 1.5 is set as 2 where the OS has no 1.5

// How a serial line is set up. Received bytes pass unchanged: no echo, no line editing, no
// character translation, and no parity test unless checkParity is set.
struct LineSettings {
    std::uint32_t baudRate = 9600;  // bits per second; any rate the driver accepts
    int dataBits = 8;               // 5 to 8; others are taken as 8
    LineParity parity = LineParity::None;
    LineStopBits stopBits = LineStopBits::One;
    bool checkParity = false;    // test received bytes for parity errors
    bool rtsCtsFlow = false;     // hardware handshake on RTS and CTS
    bool xonXoffOutput = false;  // stop sending on XOFF, go on at XON
    bool xonXoffInput = false;   // send XOFF/XON when the input queue fills/empties
    char xonChar = 0x11;
    char xoffChar = 0x13;
    bool dtr = true;  // DTR asserted while the line is open
    bool rts = true;  // RTS asserted while the line is open (rtsCtsFlow drives RTS itself)

    friend bool operator==(const LineSettings&, const LineSettings&) = default;
};

// A failure of the OS while opening, setting up or reading a line. Keeps the OS error number
// (errno on Linux, GetLastError on Windows) and the OS message for it ("Device or resource busy"), which the
// components put into their own texts.
class SerialError : public std::runtime_error {
public:
    // Where it failed: opening the device, its line settings, the sizes of the driver's
    // queues or its read time-outs (both set while opening, on systems that have them),
    // reading.
    enum class Stage { Open, Configure, QueueSizes, Timeouts, Read };

    SerialError(Stage stage, int osError, const std::string& osMessage)
        : std::runtime_error(osMessage), stage_(stage), osError_(osError)
    {
    }

    Stage stage() const { return stage_; }
    int osError() const { return osError_; }
    std::string osMessage() const { return what(); }

private:
    Stage stage_;
    int osError_;
};

// The OS message for an OS error number ("No such file or directory" for ENOENT).
std::string osErrorMessage(int osError);

// What a front-end's event loop waits on to learn that input waits on an open line, or that
// the line has hung up. Each system defines it: on Linux the line's file descriptor
// (serial_waitable_linux.h), on Windows the completion event of the line's overlapped read.
struct SerialWaitable;

// One serial line, opened by device path. Opens only terminal devices of the serial kinds,
// exclusively (a second opener through this layer, in this process or another, fails with
// "Device or resource busy", root included; any other opener that is not root fails too),
// non-blocking and raw. Owned by one component and used on one thread.
class SerialLine {
public:
    enum class ReadStatus {
        Data,      // `count` bytes were read
        Nothing,   // no byte was waiting
        Vanished,  // the device has gone (receiver unplugged, hang-up); close the line
    };
    struct ReadResult {
        ReadStatus status = ReadStatus::Nothing;
        std::size_t count = 0;
        int osError = 0;  // Vanished: the OS error number (EIO for a hang-up without one)
    };

    SerialLine();
    ~SerialLine();
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    // Opens the device at path (a symbolic link is followed), sets it up and throws away
    // input that was waiting from before. Throws SerialError: stage Open when the device
    // cannot be opened, is not a serial terminal (ENOTTY, "Not a serial device") or is in
    // use; stage Configure when the driver refuses the settings, QueueSizes or Timeouts when
    // it refuses the queue sizes or read time-outs (the line is then closed in each case).
    // Modem-line requests that the device does not know (pseudo-terminals) are skipped.
    void open(const std::string& path, const LineSettings& settings);

    // Sets up an open line anew; received bytes are kept. Throws SerialError (Configure).
    void configure(const LineSettings& settings);

    // Releases the device. Harmless on a closed line.
    void close() noexcept;

    bool isOpen() const { return native_ != nullptr; }

    // What to wait on for input while the line is open; for the event loop's watch only,
    // never read from or closed by anyone else. Precondition: the line is open.
    const SerialWaitable& waitable() const;

    // Bytes waiting in the driver's input queue. Throws SerialError (Read).
    std::size_t bytesWaiting() const;

    // Reads at most `size` waiting bytes into `buffer` without waiting. Throws SerialError
    // (Read) for failures other than a vanished device.
    ReadResult read(char* buffer, std::size_t size);

private:
    struct Native;  // the system's state of an open line; none while closed
    std::unique_ptr<Native> native_;
};

}  // namespace platform
