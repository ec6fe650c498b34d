#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/os/port_names.h"
#include "platform/os/serial_line.h"
#include "platform/ui/lifetime_token.h"
#include "platform/ui/serial_watch.h"
#include "solvane/line_reader.h"
#include "solvane/zyl_serial_types.h"

namespace solvane {

// A failure of the serial component: "Cannot connect to COM7 . No such file or directory".
class EZylSerialPortException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The serial component of the English edition: reads the receiver line by line.
//
// Owned by the main window; all calls, and every event, on the UI thread. The settings below
// are read when the port opens; changing them on an open port takes effect at the next Open.
//
// Receiving: the component watches the open line through the event loop's serial watch (no
// thread, no timer) and raises OnReceive once for every line as soon as its CR LF arrives
// (and once for every 1000 characters without a CR LF, with an empty line). Inside the
// handler, ReadStringLine gives that line; characters after its CR LF wait for the next
// event. A line that has begun is awaited without limit, but the window stays responsive
// meanwhile.
//
// A vanished line (receiver unplugged, device gone) closes the port and raises
// OnConnectionLost once; nothing more comes until the next Open.
class TZylSerialPort {
public:
    // `watch` is the event loop's, `ports` leads port names to devices; both must outlive
    // the component.
    TZylSerialPort(platform::SerialWatch& watch, const platform::PortDirectory& ports);
    ~TZylSerialPort();  // closes the port; raises nothing
    TZylSerialPort(const TZylSerialPort&) = delete;
    TZylSerialPort& operator=(const TZylSerialPort&) = delete;

    TCommPort Port = TCommPort::spNone;
    TBaudRate BaudRate = TBaudRate::br9600;
    std::int32_t CustomBaudRate = 9600;  // bits per second of brCustom
    TDataWidth DataWidth = TDataWidth::dw8Bits;
    TStopBits StopBits = TStopBits::sb1Bit;
    TParity Parity = TParity::pbNone;
    THwFlowControl HwFlowControl = THwFlowControl::hfNONE;
    TSwFlowControl SwFlowControl = TSwFlowControl::sfNONE;
    bool EnableDTROnOpen = true;  // DTR asserted while open
    bool EnableRTSOnOpen = true;  // RTS asserted while open
    // Events always run on the UI thread; the flag is there for the window's code to set and
    // changes nothing.
    bool NeedSynchronization = true;
    std::string CustomPortName = "vcom1";  // device name of spCustom
    static constexpr std::size_t MaxLineLength = LineReader::kMaxLineLength;

    // Raised for every received line; Buffer is always empty (read the line with
    // ReadStringLine). An exception that leaves the handler ends the handling of that line
    // only: it is dropped, and the next line is raised as usual.
    std::function<void(TZylSerialPort& Sender, const std::string& Buffer)> OnReceive;

    // Raised once when the open line vanishes, after the port has been closed, with the
    // error to show: "Connection to COM7 lost . Input/output error".
    std::function<void(TZylSerialPort& Sender, const EZylSerialPortException& Error)> OnConnectionLost;

    // Trimmed, in upper case: "" is spNone, "COM1" to "COM254" that port, anything else
    // spCustom.
    static TCommPort StringToCommPort(std::string_view name);

    // The device name of a port: "COM3", CustomPortName for spCustom, "" for spNone.
    std::string CommPortToString(TCommPort port) const;

    // The ports present on the system: bit n for COMn, bit 255 when a port of another name is
    // present. Empty when the list cannot be read.
    TCommPortSet GetExistingCommPorts() const;

    // Opens Port with the settings above. Does nothing for spNone (no port, no error) or when
    // the port is open. Throws EZylSerialPortException "Cannot connect to <device name> .
    // <OS message>" when the device cannot be opened or set up; the port then stays closed.
    void Open();

    // Closes the port and forgets a line begun; harmless on a closed port.
    void Close();

    // Whether a device is open (false after Open with spNone).
    bool Active() const { return line_.isOpen(); }

    // Inside OnReceive: the line of this event, without its CR LF (at most 998 characters;
    // empty for 1000 characters without a line end). Once taken, and outside the handler,
    // it is the empty text.
    std::string ReadStringLine();

private:
    platform::LineSettings lineSettings() const;
    void onReadable();
    void loseConnection(const std::string& osMessage);

    platform::SerialWatch& watch_;
    const platform::PortDirectory& ports_;
    platform::SerialLine line_;
    std::unique_ptr<platform::LineWatch> lineWatch_;
    LineReader reader_;
    std::string currentLine_;
    std::string openedName_;
    platform::LifetimeToken lifetime_;
};

}  // namespace solvane
