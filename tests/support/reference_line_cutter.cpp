/*
 * Cuts received bytes into CR LF lines, one byte at a time. receive only appends to unread_, and
 * next moves bytes from it into text_ until a line ends or the limit is reached.
 */
#include "tests/support/reference_line_cutter.h"

namespace testsupport {

void ReferenceLineCutter::receive(std::string_view bytes)
{
    unread_.append(bytes);
}

std::optional<std::string> ReferenceLineCutter::next()
{
    while (taken_ < unread_.size()) {
        text_ += unread_[taken_++];
        if (text_.ends_with("\r\n")) {
            std::string line = text_.substr(0, text_.size() - 2);
            text_.clear();
            return line;
        }
        // This is checked after the line end, so a 1000th byte that completes CR LF still gives a
        // line.
        if (text_.size() == kLimit) {
            text_.clear();
            return std::string();
        }
    }
    // Every received byte now sits in text_, so unread_ starts over empty.
    unread_.clear();
    taken_ = 0;
    return std::nullopt;
}

std::string ReferenceLineCutter::pending() const
{
    return text_ + unread_.substr(taken_);
}

void ReferenceLineCutter::clear()
{
    text_.clear();
    unread_.clear();
    taken_ = 0;
}

std::vector<std::string> referenceLines(std::string_view stream)
{
    ReferenceLineCutter cutter;
    cutter.receive(stream);
    std::vector<std::string> lines;
    while (auto line = cutter.next())
        lines.push_back(std::move(*line));
    return lines;
}

}  // namespace testsupport
