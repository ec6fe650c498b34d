#include "solvane-nl/com_port.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/os/named_line.h"
#include "solvane-nl/com_data_packet.h"
#include "solvane-nl/com_port_ini.h"
#include "solvane-nl/com_port_line_settings.h"
#include "text/ascii_case.h"

namespace solvane_nl {

namespace {

// A read takes at most the size of the driver's receive queue that the settings name
// (Buffer.InputSize), so a chunk is never larger than that queue; clamped so that a wild
// setting cannot ask for nothing or for a huge buffer.
std::size_t readLimit(const BufferSettings& buffer)
{
    return static_cast<std::size_t>(std::clamp(buffer.InputSize, 1, 64 * 1024));
}

// Whether two settings set the line up alike (DiscardNull, the queue sizes and the time-outs
// govern the reading, not the line).
bool sameLine(const ComPortSettings& a, const ComPortSettings& b)
{
    return lineSettingsFor(a) == lineSettingsFor(b);
}

bool lessIgnoringCase(const std::string& a, const std::string& b)
{
    const auto lowerLess = [](char x, char y) { return text::lowerAscii(x) < text::lowerAscii(y); };
    const bool less = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), lowerLess);
    const bool greater = std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), lowerLess);
    return less || (!greater && a < b);  // "com1" and "COM1" in a fixed order
}

// The error of a failed open, named after the step that failed.
ComPortError openError(const platform::SerialError& error)
{
    using Stage = platform::SerialError::Stage;
    switch (error.stage()) {
    case Stage::Configure: return ComPortError("SetCommState function failed", error.osError());
    case Stage::QueueSizes: return ComPortError("SetupComm function failed", error.osError());
    case Stage::Timeouts: return ComPortError("SetCommTimeouts failed", error.osError());
    case Stage::Open:
    case Stage::Read: break;
    }
    return ComPortError("Unable to open com port", error.osError());
}

}  // namespace

TComPort::TComPort(platform::SerialWatch& watch, const platform::PortDirectory& ports)
    : watch_(watch), ports_(ports)
{
}

TComPort::~TComPort()
{
    lineWatch_.reset();
    line_.close();
}

void TComPort::SetSettings(const ComPortSettings& settings)
{
    const bool portChanged = settings.Port != settings_.Port;
    const bool lineChanged = !sameLine(settings, settings_);
    settings_ = settings;
    if (!Connected())
        return;
    if (portChanged) {
        Close();
        Open();  // sets the line up with every new setting
        return;
    }
    if (lineChanged) {
        try {
            line_.configure(lineSettingsFor(settings_));
        } catch (const platform::SerialError& error) {
            throw ComPortError("SetCommState function failed", error.osError());
        }
    }
}

void TComPort::SetPort(const std::string& port)
{
    ComPortSettings changed = settings_;
    changed.Port = port;
    SetSettings(changed);
}

void TComPort::Open()
{
    if (Connected())
        return;
    try {
        platform::openNamedLine(line_, ports_, settings_.Port, lineSettingsFor(settings_));
    } catch (const platform::SerialError& error) {
        throw openError(error);
    }
    lineWatch_ = watch_.watch(line_, [this] { onReadable(); });
    if (OnAfterOpen)
        OnAfterOpen();
}

void TComPort::Close()
{
    if (!Connected())
        return;
    ++session_;
    lineWatch_.reset();
    line_.close();
    setRxSignal(false);
    if (OnAfterClose)
        OnAfterClose();
}

void TComPort::LoadFromIni(const std::string& path)
{
    SetSettings(LoadComPortSettings(path, Settings()));
}

void TComPort::StoreToIni(const std::string& path) const
{
    StoreComPortSettings(path, Settings());
}

std::vector<std::string> TComPort::RegisteredPorts() const
{
    platform::PortListing listing = ports_.portNames();
    if (listing.osError != 0)
        throw ComPortError("Registry error", listing.osError);
    std::sort(listing.names.begin(), listing.names.end(), lessIgnoringCase);
    return std::move(listing.names);
}

void TComPort::BindDataPacket(TComDataPacket& packet)
{
    if (std::find(packets_.begin(), packets_.end(), &packet) == packets_.end())
        packets_.push_back(&packet);
}

void TComPort::setRxSignal(bool lit)
{
    if (rxSignal_ == lit)
        return;
    rxSignal_ = lit;
    if (OnRxSignal) {
        try {
            OnRxSignal(lit);
        } catch (...) {
            // The lamp is no reason to stop receiving.
        }
    }
}

void TComPort::onReadable()
{
    const auto self = lifetime_.witness();
    const std::uint64_t session = session_;
    // The lamp handler may close the port or destroy the component.
    auto gone = [&] { return !self.alive() || session_ != session; };

    std::size_t waiting = 0;
    try {
        waiting = line_.bytesWaiting();
    } catch (const platform::SerialError&) {
        // A hung-up line refuses the count; the read below tells it for sure.
    }
    if (waiting > 0)
        setRxSignal(true);
    if (gone())
        return;

    std::string chunk(std::clamp<std::size_t>(waiting, 1, readLimit(settings_.Buffer)), '\0');
    platform::SerialLine::ReadResult result;
    try {
        result = line_.read(chunk.data(), chunk.size());
    } catch (const platform::SerialError& error) {
        loseConnection(error.osError());
        return;
    }
    if (result.status == platform::SerialLine::ReadStatus::Vanished) {
        loseConnection(result.osError);
        return;
    }
    chunk.resize(result.count);
    if (settings_.DiscardNull)
        chunk.erase(std::remove(chunk.begin(), chunk.end(), '\0'), chunk.end());

    try {
        if (line_.bytesWaiting() == 0)
            setRxSignal(false);
    } catch (const platform::SerialError&) {
        // Left lit; the next event finds out what became of the line.
    }
    if (gone() || chunk.empty())
        return;
    handOver(chunk);
}

void TComPort::handOver(std::string_view chunk)
{
    const auto self = lifetime_.witness();
    // A packet handler may bind another packet component; that one gets the next chunk.
    const std::vector<TComDataPacket*> packets = packets_;
    for (TComDataPacket* packet : packets) {
        // A failing packet handler costs its own packet only. The packet component keeps the
        // text behind that packet; framing it on at once (an empty chunk) gives the chunk's
        // other packets now rather than with the next chunk.
        for (std::string_view data = chunk;; data = {}) {
            try {
                packet->HandleData(data);
                break;
            } catch (...) {
            }
            if (!self.alive())
                return;
        }
        if (!self.alive())
            return;
    }
}

void TComPort::loseConnection(int osError)
{
    const ComPortError error("ReadFile function failed", osError);
    const auto self = lifetime_.witness();
    try {
        Close();
    } catch (...) {
        // OnAfterClose failed; the event loop takes no exceptions.
    }
    if (self.alive() && OnConnectionLost) {
        try {
            OnConnectionLost(error);
        } catch (...) {
        }
    }
}

}  // namespace solvane_nl
