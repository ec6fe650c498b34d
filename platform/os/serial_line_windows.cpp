#include "platform/os/serial_line.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/os/serial_waitable_windows.h"
#include "platform/os/wide_text_windows.h"

namespace platform {

namespace {

// What one overlapped read takes at most. It completes as soon as the line has been quiet
// for the interval time-out after its first byte, or when this is full.
constexpr std::size_t kReadSize = 4096;

// The sizes asked of the driver for its input and output queues (a recommendation that the
// driver may round or ignore).
constexpr DWORD kQueueSize = 4096;

// A read waits for its first byte as long as it takes and then returns what has come once
// the line has been quiet for this long (milliseconds): each burst arrives as one chunk, a
// receiver that stops mid-line holds back nothing. Writes give up after 100 ms per byte
// plus a second.
constexpr COMMTIMEOUTS kTimeouts{5, 0, 0, 100, 1000};

[[noreturn]] void fail(SerialError::Stage stage, DWORD osError)
{
    const int code = static_cast<int>(osError);
    throw SerialError(stage, code, osErrorMessage(code));
}

[[noreturn]] void failWithLastError(SerialError::Stage stage)
{
    fail(stage, ::GetLastError());
}

BYTE parityOf(LineParity parity)
{
    switch (parity) {
    case LineParity::None: return NOPARITY;
    case LineParity::Odd: return ODDPARITY;
    case LineParity::Even: return EVENPARITY;
    case LineParity::Mark: return MARKPARITY;
    case LineParity::Space: return SPACEPARITY;
    }
    return NOPARITY;
}

BYTE stopBitsOf(LineStopBits stopBits)
{
    switch (stopBits) {
    case LineStopBits::One: return ONESTOPBIT;
    case LineStopBits::OnePointFive: return ONE5STOPBITS;
    case LineStopBits::Two: return TWOSTOPBITS;
    }
    return ONESTOPBIT;
}

// The device's state block with the line settings written over it. The queue limits for
// XON/XOFF stay the driver's.
DCB lineState(DCB state, const LineSettings& settings)
{
    state.BaudRate = settings.baudRate;
    state.fBinary = TRUE;  // the only mode Windows supports: no end-of-file character
    state.fParity = settings.checkParity ? TRUE : FALSE;
    state.fOutxCtsFlow = settings.rtsCtsFlow ? TRUE : FALSE;
    state.fOutxDsrFlow = FALSE;
    state.fDtrControl = settings.dtr ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
    state.fDsrSensitivity = FALSE;
    state.fTXContinueOnXoff = FALSE;
    state.fOutX = settings.xonXoffOutput ? TRUE : FALSE;
    state.fInX = settings.xonXoffInput ? TRUE : FALSE;
    state.fErrorChar = FALSE;  // bytes with parity errors pass unchanged
    state.fNull = FALSE;       // NUL bytes pass; a component that wants them gone drops them
    if (settings.rtsCtsFlow)
        state.fRtsControl = RTS_CONTROL_HANDSHAKE;
    else
        state.fRtsControl = settings.rts ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE;
    state.fAbortOnError = FALSE;  // a line error must not stop the reads until it is cleared
    state.ByteSize = static_cast<BYTE>(settings.dataBits >= 5 && settings.dataBits <= 8 ? settings.dataBits : 8);
    state.Parity = parityOf(settings.parity);
    state.StopBits = stopBitsOf(settings.stopBits);
    state.XonChar = settings.xonChar;
    state.XoffChar = settings.xoffChar;
    return state;
}

}  // namespace

struct SerialLine::Native {
    HANDLE file = INVALID_HANDLE_VALUE;
    SerialWaitable waitable;  // the manual-reset event of the outstanding read
    OVERLAPPED overlapped{};
    std::array<char, kReadSize> buffer{};  // filled by the outstanding read
    bool reading = false;                  // a read is outstanding
    std::size_t begin = 0;                 // completed bytes not yet handed out: [begin, end)
    std::size_t end = 0;
    DWORD failure = 0;  // the error a read failed with: the line is gone

    // Takes in the outstanding read when it has completed, without waiting.
    void harvest()
    {
        if (!reading)
            return;
        DWORD count = 0;
        if (::GetOverlappedResult(file, &overlapped, &count, FALSE)) {
            reading = false;
            begin = 0;
            end = std::min<std::size_t>(count, buffer.size());
            return;
        }
        const DWORD error = ::GetLastError();
        if (error == ERROR_IO_INCOMPLETE)
            return;
        reading = false;
        failure = error;
    }

    // Starts the next read once everything completed has been handed out. A read that fails
    // at once leaves the event signalled, so that the loop calls the reader, who learns of it.
    void startRead()
    {
        if (reading || begin < end || failure != 0)
            return;
        begin = end = 0;
        overlapped = OVERLAPPED{};
        overlapped.hEvent = waitable.event;
        // A read that completes at once signals the event as well; harvest() takes it in.
        if (::ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), nullptr, &overlapped)
            || ::GetLastError() == ERROR_IO_PENDING) {
            reading = true;
            return;
        }
        failure = ::GetLastError();
        ::SetEvent(waitable.event);
    }

    // Ends the outstanding read and waits until the driver has let go of the buffer.
    void cancelRead()
    {
        if (!reading)
            return;
        ::CancelIoEx(file, &overlapped);
        DWORD count = 0;
        ::GetOverlappedResult(file, &overlapped, &count, TRUE);
        reading = false;
    }
};

SerialLine::SerialLine() = default;

SerialLine::~SerialLine()
{
    close();
}

void SerialLine::open(const std::string& path, const LineSettings& settings)
{
    close();
    // Not shared: Windows refuses a second opener (ERROR_ACCESS_DENIED) while this line lasts
    // (Wine does not).
    const HANDLE file = ::CreateFileW(wideFromUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        failWithLastError(SerialError::Stage::Open);
    auto native = std::make_unique<Native>();
    native->file = file;
    native->waitable.event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!native->waitable.event) {
        const DWORD error = ::GetLastError();
        ::CloseHandle(file);
        fail(SerialError::Stage::Open, error);
    }
    native_ = std::move(native);

    try {
        // Only a communications device has a state block: anything else is no serial line.
        DCB state{};
        state.DCBlength = sizeof state;
        if (!::GetCommState(file, &state))
            failWithLastError(SerialError::Stage::Open);
        if (!::SetupComm(file, kQueueSize, kQueueSize))
            failWithLastError(SerialError::Stage::QueueSizes);
        configure(settings);
        COMMTIMEOUTS timeouts = kTimeouts;
        if (!::SetCommTimeouts(file, &timeouts))
            failWithLastError(SerialError::Stage::Timeouts);
        // Bytes that waited from before the open, or arrived at the old settings, and line
        // errors from before.
        if (!::PurgeComm(file, PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR))
            failWithLastError(SerialError::Stage::Configure);
        DWORD errors = 0;
        ::ClearCommError(file, &errors, nullptr);
        native_->startRead();
    } catch (...) {
        close();
        throw;
    }
}

void SerialLine::configure(const LineSettings& settings)
{
    if (!isOpen())
        fail(SerialError::Stage::Configure, ERROR_INVALID_HANDLE);
    if (settings.baudRate == 0)
        fail(SerialError::Stage::Configure, ERROR_INVALID_PARAMETER);
    DCB state{};
    state.DCBlength = sizeof state;
    if (!::GetCommState(native_->file, &state))
        failWithLastError(SerialError::Stage::Configure);
    DCB wanted = lineState(state, settings);
    if (!::SetCommState(native_->file, &wanted))
        failWithLastError(SerialError::Stage::Configure);
}

void SerialLine::close() noexcept
{
    if (!native_)
        return;
    // Unsent output would hold up the close; nothing this layer sends must be kept.
    ::PurgeComm(native_->file, PURGE_RXABORT | PURGE_TXABORT | PURGE_RXCLEAR | PURGE_TXCLEAR);
    native_->cancelRead();
    ::CloseHandle(native_->file);
    ::CloseHandle(native_->waitable.event);
    native_.reset();
}

const SerialWaitable& SerialLine::waitable() const
{
    return native_->waitable;
}

std::size_t SerialLine::bytesWaiting() const
{
    if (!isOpen())
        fail(SerialError::Stage::Read, ERROR_INVALID_HANDLE);
    native_->harvest();
    DWORD errors = 0;
    COMSTAT status{};
    if (!::ClearCommError(native_->file, &errors, &status))
        failWithLastError(SerialError::Stage::Read);
    return (native_->end - native_->begin) + status.cbInQue;
}

SerialLine::ReadResult SerialLine::read(char* buffer, std::size_t size)
{
    if (size == 0 || !isOpen())
        return {};
    Native& line = *native_;
    line.harvest();
    if (line.begin < line.end) {
        const std::size_t count = std::min(size, line.end - line.begin);
        std::memcpy(buffer, line.buffer.data() + line.begin, count);
        line.begin += count;
        line.startRead();  // once all is handed out; until then the event stays signalled
        return {ReadStatus::Data, count, 0};
    }
    // Every failure of the outstanding read means the device is gone or unusable (a vanished
    // pseudo-terminal shows as ERROR_BROKEN_PIPE under Wine, an unplugged USB port as
    // ERROR_ACCESS_DENIED or ERROR_OPERATION_ABORTED on Windows): the reader closes the line.
    if (line.failure != 0)
        return {ReadStatus::Vanished, 0, static_cast<int>(line.failure)};
    line.startRead();  // a read that completed empty
    return {};
}

}  // namespace platform
