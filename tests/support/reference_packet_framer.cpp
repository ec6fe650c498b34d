/*
 * Frames packets between start and stop markers out of received text, chunk by chunk. next gives
 * the packets that are already complete. endOfChunk drops an oversized unfinished remainder, and
 * only at a chunk's end.
 */
#include "tests/support/reference_packet_framer.h"

namespace testsupport {

void ReferencePacketFramer::receive(std::string_view text)
{
    text_.append(text);
}

std::optional<std::string> ReferencePacketFramer::next()
{
    if (!inPacket_) {
        const std::size_t start = text_.find(kStart);
        if (start == std::string::npos)
            return std::nullopt;
        // Bytes before the start marker are dropped here. When no start is found they stay until
        // endOfChunk drops them.
        text_.erase(0, start);
        inPacket_ = true;
    }
    // The stop marker is looked for only after the start marker, so it cannot overlap the start.
    const std::size_t stop = text_.find(kStop, kStart.size());
    if (stop == std::string::npos)
        return std::nullopt;
    std::string packet = text_.substr(0, stop + kStop.size());
    text_.erase(0, packet.size());
    inPacket_ = false;
    return packet;
}

void ReferencePacketFramer::endOfChunk()
{
    // A remainder of kLimit or more bytes, whether a packet was begun or not, is forgotten here,
    // never in the middle of a chunk.
    if (text_.size() >= kLimit) {
        text_.clear();
        inPacket_ = false;
    }
}

std::vector<std::string> ReferencePacketFramer::frame(std::string_view chunk)
{
    receive(chunk);
    std::vector<std::string> packets;
    while (auto packet = next())
        packets.push_back(std::move(*packet));
    endOfChunk();
    return packets;
}

std::vector<std::string> referencePackets(const std::vector<std::string>& chunks)
{
    ReferencePacketFramer framer;
    std::vector<std::string> packets;
    for (const std::string& chunk : chunks)
        for (std::string& packet : framer.frame(chunk))
            packets.push_back(std::move(packet));
    return packets;
}

}  // namespace testsupport
