#include "solvane-nl/com_data_packet.h"

#include <algorithm>

namespace solvane_nl {

namespace {

// Where a search that found nothing in `text` resumes once more text has arrived: a match
// may still begin in the last size - 1 characters.
std::size_t resumeAfterMiss(std::string_view text, std::string_view sought)
{
    return text.size() < sought.size() ? 0 : text.size() - (sought.size() - 1);
}

}  // namespace

std::optional<std::string> TComDataPacket::cutPacket()
{
    std::string_view text = std::string_view(pending_).substr(head_);

    if (!inPacket_) {
        const std::size_t start = text.find(StartString, scanFrom_);
        if (start == std::string_view::npos) {
            // The text stays pending as it is; only the search moves on.
            scanFrom_ = resumeAfterMiss(text, StartString);
            return std::nullopt;
        }
        head_ += start;  // text before the start is thrown away
        text.remove_prefix(start);
        inPacket_ = true;
        scanFrom_ = StartString.size();
    }

    // The stop text is sought behind the start text only: "$GPRMC" itself begins with "$G".
    const std::size_t stop = text.find(StopString, std::max(scanFrom_, StartString.size()));
    if (stop == std::string_view::npos) {
        scanFrom_ = std::max(resumeAfterMiss(text, StopString), StartString.size());
        return std::nullopt;
    }
    std::string packet(text.substr(0, stop + StopString.size()));
    head_ += packet.size();
    inPacket_ = false;
    scanFrom_ = 0;
    return packet;
}

void TComDataPacket::feed(std::string_view chunk)
{
    compact();  // after a packet handler that threw, the packets before are still in front
    pending_.append(chunk);
}

std::optional<std::string> TComDataPacket::takePacket()
{
    if (std::optional<std::string> packet = cutPacket())
        return packet;
    compact();
    if (pending_.size() >= MaxBufferSize) {
        pending_.clear();
        scanFrom_ = 0;
        inPacket_ = false;
    }
    return std::nullopt;
}

void TComDataPacket::HandleData(std::string_view chunk)
{
    feed(chunk);
    while (std::optional<std::string> packet = takePacket()) {
        if (OnPacket)
            OnPacket(*packet);
    }
}

const std::string& TComDataPacket::pending() const
{
    compact();
    return pending_;
}

void TComDataPacket::compact() const
{
    pending_.erase(0, head_);
    head_ = 0;
}

}  // namespace solvane_nl
