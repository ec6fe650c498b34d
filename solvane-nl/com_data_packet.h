#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace solvane_nl {

// The packet component: cuts the "$GPRMC" sentences out of the received text. A packet runs
// from "$GPRMC" up to and including the next "$G" after it (start and stop text kept, compared
// exactly); text before a start, and all pending text once it reaches MaxBufferSize
// characters, is thrown away without a word. Fed by the port component on the UI thread.
//
// Two states: waiting for a start (inPacket() false) and inside a packet (true). For each
// chunk: append it; then, as often as a packet completes, skip to the first start text
// (waiting) and cut the packet at the first stop text behind the start text (inside);
// finally, when the pending text left is MaxBufferSize characters or longer, drop it all
// and wait for a start again. The length test comes once per chunk, after the packets of
// the whole chunk are out, so a long chunk loses none of its packets. Pending text is thus
// at most MaxBufferSize - 1 characters between chunks. Work per chunk is linear in its
// length: no part of the pending text is searched twice for the same text.
class TComDataPacket {
public:
    static constexpr std::string_view StartString = "$GPRMC";
    static constexpr std::string_view StopString = "$G";
    static constexpr std::size_t MaxBufferSize = 1024;

    virtual ~TComDataPacket() = default;

    // Raised once for every complete packet, in order of arrival, with the packet text.
    // When unset, packets are cut and dropped.
    std::function<void(const std::string& packet)> OnPacket;

    // Appends one received chunk and hands every packet it completes to OnPacket. If OnPacket
    // throws, the exception leaves HandleData; the packet given is consumed and the text
    // behind it stays pending, to be framed with the next chunk. Virtual, so that a test can
    // see the chunks that the port component hands over.
    virtual void HandleData(std::string_view chunk);

    // The framing without the event: feed() appends a chunk; takePacket() cuts the next
    // complete packet, and once no packet is complete it ends the chunk (the length test)
    // and gives nullopt.
    void feed(std::string_view chunk);
    std::optional<std::string> takePacket();

    // Received text not yet handed over or thrown away, and whether a packet has begun.
    const std::string& pending() const;
    bool inPacket() const { return inPacket_; }

private:
    // Cuts the next packet out of the pending text, or returns nullopt when none is complete.
    std::optional<std::string> cutPacket();
    // Drops the text already handed over or thrown away from the front of pending_.
    void compact() const;

    // The pending text is pending_ from head_ on; text before head_ is gone but is erased
    // only when compact() runs (once per chunk), so that cutting many packets out of one
    // long chunk does not move its tail once per packet.
    mutable std::string pending_;
    mutable std::size_t head_ = 0;
    // Offset, relative to head_, from which the search for the text awaited in the current
    // state resumes: everything before it has been searched already.
    mutable std::size_t scanFrom_ = 0;
    bool inPacket_ = false;
};

}  // namespace solvane_nl
