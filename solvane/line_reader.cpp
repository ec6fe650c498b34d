#include "solvane/line_reader.h"

namespace solvane {

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';

}  // namespace

std::optional<std::string> LineReader::cutLine()
{
    const std::string_view rest = std::string_view(input_).substr(cut_);
    // Never take more than fills the line begun so far up to the limit: the test for a
    // line end comes before the test for the limit, byte by byte.
    const std::string_view window = rest.substr(0, kMaxLineLength - pending_.size());

    for (std::size_t lf = window.find(kLf); lf != std::string_view::npos;
         lf = window.find(kLf, lf + 1)) {
        const bool afterCr = lf > 0 ? window[lf - 1] == kCr
                                    : !pending_.empty() && pending_.back() == kCr;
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
    if (pending_.size() < kMaxLineLength)
        return std::nullopt;
    pending_.clear();
    return std::string();
}

void LineReader::feed(std::string_view bytes, const std::function<void(std::string line)>& onLine)
{
    input_.append(bytes);
    if (feeding_)
        return;  // the running feed further up cuts these bytes after its own

    feeding_ = true;
    // Runs also when onLine throws: the bytes already taken go, the rest wait.
    struct Finish {
        LineReader& reader;
        ~Finish()
        {
            reader.input_.erase(0, reader.cut_);
            reader.cut_ = 0;
            reader.feeding_ = false;
        }
    } finish{*this};

    while (cut_ < input_.size()) {
        if (std::optional<std::string> line = cutLine())
            onLine(std::move(*line));
    }
}

void LineReader::clear()
{
    pending_.clear();
    input_.clear();
    cut_ = 0;
}

std::size_t LineReader::pendingSize() const
{
    return pending_.size();
}

}  // namespace solvane
