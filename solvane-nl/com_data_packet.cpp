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

bool TComDataPacket::cutPacket(std::string& packet)
{
    std::string_view text = std::string_view(pending_).substr(head_);

    if (!inPacket_) {
        const std::size_t start = text.find(StartString, scanFrom_);
        if (start == std::string_view::npos) {
            // The text stays pending as it is; only the search moves on.
            scanFrom_ = resumeAfterMiss(text, StartString);
            return false;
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
        return false;
    }
    packet.assign(text.substr(0, stop + StopString.size()));
    head_ += packet.size();
    inPacket_ = false;
    scanFrom_ = 0;
    return true;
}

void TComDataPacket::HandleData(std::string_view chunk)
{
    pending_.append(chunk);
    if (framing_)
        return;  // the running HandleData further up frames it after the current packet

    framing_ = true;
    // Runs also when OnPacket throws, so that the state stays whole for the next chunk.
    struct Finish {
        TComDataPacket& framer;
        ~Finish()
        {
            framer.compact();
            framer.framing_ = false;
        }
    } finish{*this};

    std::string packet;
    while (cutPacket(packet)) {
        if (OnPacket)
            OnPacket(packet);
    }

    if (pending_.size() - head_ >= MaxBufferSize) {
        pending_.clear();
        head_ = 0;
        scanFrom_ = 0;
        inPacket_ = false;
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
