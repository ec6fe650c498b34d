#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "solvane-nl/com_data_packet.h"

namespace solvane_nl_test {

// A packet component that also keeps what the port component hands it: every chunk, and the
// longest chunk and pending text seen after one.
struct RecordingPacket : solvane_nl::TComDataPacket {
    std::vector<std::string> chunks;
    std::string received;  // the chunks one after the other
    std::size_t largestChunk = 0;
    std::size_t largestPending = 0;

    void HandleData(std::string_view chunk) override
    {
        chunks.emplace_back(chunk);
        received += chunk;
        largestChunk = std::max(largestChunk, chunk.size());
        TComDataPacket::HandleData(chunk);
        largestPending = std::max(largestPending, pending().size());
    }
};

}  // namespace solvane_nl_test
