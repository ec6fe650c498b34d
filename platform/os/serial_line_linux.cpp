#include "platform/os/serial_line.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <asm/termbits.h>

#include <cerrno>
#include <cstring>

#include "platform/os/serial_termios_linux.h"
#include "platform/os/serial_waitable_linux.h"
#include "platform/os/tty_drivers_linux.h"

namespace platform {

struct SerialLine::Native {
    SerialWaitable waitable;  // the descriptor
    bool owner = false;       // this line holds the device's lock and set its exclusive flag
};

namespace {

constexpr const char* kNotSerial = "Not a serial device";

[[noreturn]] void fail(SerialError::Stage stage, int osError)
{
    throw SerialError(stage, osError, osErrorMessage(osError));
}

// A device may be opened only when it is a serial terminal. Checked before the open, since
// opening some devices has effects of its own, and again on the opened descriptor, since the
// path may have changed in between.
bool isSerialDevice(const struct stat& status, const std::string& driverTable)
{
    if (!S_ISCHR(status.st_mode))
        return false;
    // Without the driver table (no /proc), the isatty test after the open has to do.
    return driverTable.empty()
        || isSerialTerminalDevice(driverTable, major(status.st_rdev), minor(status.st_rdev));
}

// Sets or clears a modem line. A device without modem lines (a pseudo-terminal) refuses the
// request with ENOTTY or EINVAL; that is no failure of the open.
void setModemLine(int descriptor, int line, bool asserted)
{
    const unsigned long request = asserted ? TIOCMBIS : TIOCMBIC;
    if (::ioctl(descriptor, request, &line) != 0 && errno != ENOTTY && errno != EINVAL)
        fail(SerialError::Stage::Configure, errno);
}

}  // namespace

std::string osErrorMessage(int osError)
{
    char buffer[256];
    // The GNU strerror_r returns the message, in buffer or in static storage.
    return ::strerror_r(osError, buffer, sizeof buffer);
}

SerialLine::SerialLine() = default;

SerialLine::~SerialLine()
{
    close();
}

void SerialLine::open(const std::string& path, const LineSettings& settings)
{
    close();
    const std::string driverTable = systemTtyDriverTable();

    struct stat before {};
    if (::stat(path.c_str(), &before) != 0)
        fail(SerialError::Stage::Open, errno);
    if (!isSerialDevice(before, driverTable))
        throw SerialError(SerialError::Stage::Open, ENOTTY, kNotSerial);

    auto native = std::make_unique<Native>();
    const int descriptor = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        fail(SerialError::Stage::Open, errno);
    native->waitable.descriptor = descriptor;
    native_ = std::move(native);

    try {
        struct stat after {};
        if (::fstat(descriptor, &after) != 0)
            fail(SerialError::Stage::Open, errno);
        if (after.st_rdev != before.st_rdev || !isSerialDevice(after, driverTable) || !::isatty(descriptor))
            throw SerialError(SerialError::Stage::Open, ENOTTY, kNotSerial);

        // The lock turns away every opener that asks for it, this process and root included;
        // TIOCEXCL turns away other openers, but not root. The lock comes first: the
        // exclusive flag belongs to the device, so an opener turned away must not touch it.
        if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0)
            fail(SerialError::Stage::Open, errno == EWOULDBLOCK ? EBUSY : errno);
        native_->owner = true;
        if (::ioctl(descriptor, TIOCEXCL) != 0)
            fail(SerialError::Stage::Open, errno);

        configure(settings);
        // Bytes that waited from before the open, or arrived at the old settings.
        if (::ioctl(descriptor, TCFLSH, TCIFLUSH) != 0)
            fail(SerialError::Stage::Configure, errno);
    } catch (...) {
        close();
        throw;
    }
}

void SerialLine::configure(const LineSettings& settings)
{
    if (!isOpen())
        fail(SerialError::Stage::Configure, EBADF);
    if (settings.baudRate == 0)  // rate 0 means "hang up" to the driver
        fail(SerialError::Stage::Configure, EINVAL);

    const int descriptor = native_->waitable.descriptor;
    termios2 current {};
    if (::ioctl(descriptor, TCGETS2, &current) != 0)
        fail(SerialError::Stage::Configure, errno);
    const termios2 wanted = lineTermios(current, settings);
    if (::ioctl(descriptor, TCSETS2, &wanted) != 0)
        fail(SerialError::Stage::Configure, errno);

    setModemLine(descriptor, TIOCM_DTR, settings.dtr);
    if (!settings.rtsCtsFlow)
        setModemLine(descriptor, TIOCM_RTS, settings.rts);
}

void SerialLine::close() noexcept
{
    if (!native_)
        return;
    const int descriptor = native_->waitable.descriptor;
    if (native_->owner) {
        // Unsent output would make the close wait for it; nothing this layer sends must be
        // kept. A line turned away leaves the owner's queue and flag alone.
        ::ioctl(descriptor, TCFLSH, TCOFLUSH);
        ::ioctl(descriptor, TIOCNXCL);
    }
    ::close(descriptor);  // also releases the lock
    native_.reset();
}

const SerialWaitable& SerialLine::waitable() const
{
    return native_->waitable;
}

std::size_t SerialLine::bytesWaiting() const
{
    if (!isOpen())
        fail(SerialError::Stage::Read, EBADF);
    int count = 0;
    if (::ioctl(native_->waitable.descriptor, FIONREAD, &count) != 0)
        fail(SerialError::Stage::Read, errno);
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

SerialLine::ReadResult SerialLine::read(char* buffer, std::size_t size)
{
    if (size == 0 || !isOpen())
        return {};
    const ssize_t count = ::read(native_->waitable.descriptor, buffer, size);
    if (count > 0)
        return {ReadStatus::Data, static_cast<std::size_t>(count), 0};
    if (count == 0)  // a hung-up terminal reads as end of file
        return {ReadStatus::Vanished, 0, EIO};
    switch (errno) {
    case EAGAIN:
    case EINTR:
        return {};
    case EIO:  // the other side of a pseudo-terminal has closed, or the device is gone
    case ENXIO:
    case ENODEV:
        return {ReadStatus::Vanished, 0, errno};
    default:
        fail(SerialError::Stage::Read, errno);
    }
}

}  // namespace platform
