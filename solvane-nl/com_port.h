#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/port_names.h"
#include "platform/os/serial_line.h"
#include "platform/ui/lifetime_token.h"
#include "platform/ui/serial_watch.h"
#include "solvane-nl/com_port_error.h"
#include "solvane-nl/com_port_settings.h"

namespace solvane_nl {

class TComDataPacket;

// The port component of the Dutch edition: owns the serial line and its settings, and hands
// what the receiver sends to the bound packet components.
//
// Owned by the main window; every call and every event on the UI thread. Errors are
// ComPortError with the OS error number: "Unable to open com port (win error code: 2)".
//
// Receiving: while the port is open the component watches the line through the event loop's
// serial watch (no thread, no timer). For each batch of received bytes it raises
// OnRxSignal(true), takes the waiting bytes in one read (at most Buffer.InputSize of them),
// drops NUL bytes when DiscardNull is on, raises OnRxSignal(false) once that read has emptied
// the input queue, and hands the bytes as one chunk to every bound packet component. An
// exception that leaves a packet handler costs that packet only: it is dropped, and the
// other packets and chunks are handled as usual.
//
// A vanished line (receiver unplugged) closes the port (OnAfterClose) and raises
// OnConnectionLost once, with "ReadFile function failed (win error code: 5)".
class TComPort {
public:
    // Closed, with the settings of ComPortSettings{} (COM1, 4800, 8N1, ...). `watch` is the
    // event loop's, `ports` leads port names to devices; both must outlive the component.
    TComPort(platform::SerialWatch& watch, const platform::PortDirectory& ports);
    // Closes an open port without raising OnAfterClose: the window that would hear of it is
    // being taken down, and its handler may already be gone.
    ~TComPort();
    TComPort(const TComPort&) = delete;
    TComPort& operator=(const TComPort&) = delete;

    const ComPortSettings& Settings() const { return settings_; }

    // Every setting at once, as one batch. On a closed port the settings are only recorded.
    // On an open port changed line settings are set up at once (throws "SetCommState
    // function failed"), and a changed Port closes the port and opens it under the new name
    // with every new setting (OnAfterClose, OnAfterOpen; throws "Unable to open com port"
    // and leaves the port closed when the new name cannot be opened, the other settings
    // kept all the same: they apply at the next open).
    void SetSettings(const ComPortSettings& settings);
    // Port alone, as SetSettings changes it.
    void SetPort(const std::string& port);

    // Opens the device named by Port and sets it up; raises OnAfterOpen. Does nothing on an
    // open port. Throws "Unable to open com port" (the device cannot be opened, is not a
    // serial device, or is in use) or "SetCommState function failed" (the driver refuses
    // the line settings; the device is closed again); OnAfterOpen is then not raised.
    void Open();

    // Closes the device and raises OnAfterClose. Does nothing on a closed port.
    void Close();

    bool Connected() const { return line_.isOpen(); }

    // The settings file: reads Port, BaudRate, StopBits, DataBits, Parity and FlowControl
    // from section "ComPort" as one batch ("Failed to load settings"), and writes them
    // ("Failed to store settings").
    void LoadFromIni(const std::string& path);
    void StoreToIni(const std::string& path) const;

    // The serial ports registered on the system, sorted alphabetically without regard to
    // case ("COM10" before "COM2"). Throws "Registry error" when the list cannot be read.
    std::vector<std::string> RegisteredPorts() const;

    // Binds a packet component: it gets every chunk received from then on. Binding it again
    // changes nothing; the packet component must outlive the port component.
    void BindDataPacket(TComDataPacket& packet);

    // The received-data signal that the lamp follows: lit while received bytes wait, dark
    // once a read has emptied the input queue (and when the port closes).
    bool RxSignal() const { return rxSignal_; }

    std::function<void()> OnAfterOpen;
    std::function<void()> OnAfterClose;
    std::function<void(bool lit)> OnRxSignal;  // raised when RxSignal changes
    std::function<void(const ComPortError& error)> OnConnectionLost;

private:
    void onReadable();
    void handOver(std::string_view chunk);
    void setRxSignal(bool lit);
    void loseConnection(int osError);

    platform::SerialWatch& watch_;
    const platform::PortDirectory& ports_;
    ComPortSettings settings_;
    platform::SerialLine line_;
    std::unique_ptr<platform::LineWatch> lineWatch_;
    std::vector<TComDataPacket*> packets_;
    bool rxSignal_ = false;
    std::uint64_t session_ = 0;  // counts closes, so a handler that closed the port is noticed
    platform::LifetimeToken lifetime_;
};

}  // namespace solvane_nl
