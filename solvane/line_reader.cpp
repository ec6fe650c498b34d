#include "solvane/line_reader.h"

namespace solvane {

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';

}  // namespace

void LineReader::feed(std::string_view bytes)
{
    // The bytes already taken go once per feed, not once per line.
    input_.erase(0, cut_);
    cut_ = 0;
    input_.append(bytes);
}

std::optional<std::string> LineReader::takeLine()
{
    while (cut_ < input_.size()) {
        const std::string_view rest = std::string_view(input_).substr(cut_);
        // Never take more than fills the line begun so far up to the limit: the test for a
        // line end comes before the test for the limit, byte by byte.
        const std::string_view window = rest.substr(0, kMaxLineLength - pending_.size());

        for (std::size_t lf = window.find(kLf); lf != std::string_view::npos; lf = window.find(kLf, lf + 1)) {
            const bool afterCr = lf > 0 ? window[lf - 1] == kCr : !pending_.empty() && pending_.back() == kCr;
            if (!afterCr)
                continue;
            std::string line = std::move(pending_);
            pending_.clear();
            line.append(window.substr(0, lf));
            line.pop_back();  // the CR
            cut_ += lf + 1;
            return line;
        }

        pending_.append(window);
        cut_ += window.size();
        if (pending_.size() >= kMaxLineLength) {
            pending_.clear();
            return std::string();
        }
    }
    return std::nullopt;
}

void LineReader::clear()
{
    pending_.clear();
    input_.clear();
    cut_ = 0;
}

}  // namespace solvane
