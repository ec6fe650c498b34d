#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace solvane_nl {

// The packet component: cuts the "$GPRMC" sentences out of the received text. A packet runs
// from "$GPRMC" up to and including the next "$G" after it (start and stop text kept, compared
// exactly); text before a start, and all pending text once it reaches MaxBufferSize
// characters, is thrown away without a word. Fed by the port component on the UI thread.
class TComDataPacket {
public:
    static constexpr std::string_view StartString = "$GPRMC";
    static constexpr std::string_view StopString = "$G";
    static constexpr std::size_t MaxBufferSize = 1024;

    // Raised once for every complete packet, in order of arrival, with the packet text.
    std::function<void(const std::string& packet)> OnPacket;

    // Appends one received chunk and hands over every packet it completes.
    void HandleData(std::string_view chunk);

    // Received text not yet handed over or thrown away, and whether a packet has begun.
    const std::string& pending() const { return pending_; }
    bool inPacket() const { return inPacket_; }

private:
    std::string pending_;
    bool inPacket_ = false;
};

}  // namespace solvane_nl
