#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// The Dutch edition's packet framing taken literally, written apart from the packet
// component as the reference its tests and fuzz target compare with. It searches its whole
// pending text every time: waiting for a packet, it throws away the text before the first
// "$GPRMC"; inside one, the packet ends with the first "$G" behind the start text and is
// given with it. Once a chunk's packets are out, all pending text is dropped when it holds
// 1024 characters or more.
class ReferencePacketFramer {
public:
    static constexpr std::string_view kStart = "$GPRMC";
    static constexpr std::string_view kStop = "$G";
    static constexpr std::size_t kLimit = 1024;

    // Text received, to be framed after what came before.
    void receive(std::string_view text);

    // The next packet the text received so far completes; nullopt when it completes none.
    std::optional<std::string> next();

    // The length limit, applied once a chunk's packets are out.
    void endOfChunk();

    // A chunk in full: received, its packets taken, the limit applied.
    std::vector<std::string> frame(std::string_view chunk);

    // The text after the last packet, from its start text on when inPacket().
    const std::string& pending() const { return text_; }
    bool inPacket() const { return inPacket_; }

private:
    std::string text_;
    bool inPacket_ = false;
};

// Every packet that a sequence of received chunks holds.
std::vector<std::string> referencePackets(const std::vector<std::string>& chunks);

}  // namespace testsupport
