#pragma once

#include <string>
#include <vector>

namespace solvane_nl_test {

// The packets that a sequence of received chunks holds, cut without the packet component:
// a packet runs from "$GPRMC" to the first "$G" after it; text before a start is dropped, and
// all pending text is dropped once it reaches 1024 characters after a chunk.
inline std::vector<std::string> framePackets(const std::vector<std::string>& chunks)
{
    std::vector<std::string> packets;
    std::string pending;
    bool started = false;
    for (const std::string& chunk : chunks) {
        pending += chunk;
        while (true) {
            if (!started) {
                const std::size_t start = pending.find("$GPRMC");
                if (start == std::string::npos)
                    break;
                pending.erase(0, start);
                started = true;
            }
            const std::size_t stop = pending.find("$G", 6);
            if (stop == std::string::npos)
                break;
            packets.push_back(pending.substr(0, stop + 2));
            pending.erase(0, stop + 2);
            started = false;
        }
        if (pending.size() >= 1024) {
            pending.clear();
            started = false;
        }
    }
    return packets;
}

}  // namespace solvane_nl_test
