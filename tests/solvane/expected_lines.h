#pragma once

#include <string>
#include <vector>

namespace solvane_test {

// The lines a stream holds, cut without the component: a line ends with CR LF that lies
// within 1000 characters of its start; when none does, 1000 characters make an empty line.
// A tail without its line end is no line yet.
inline std::vector<std::string> splitLines(const std::string& stream)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = stream.find("\r\n", start);
        if (end != std::string::npos && end + 2 - start <= 1000) {
            lines.push_back(stream.substr(start, end - start));
            start = end + 2;
        } else if (stream.size() - start >= 1000) {
            lines.emplace_back();
            start += 1000;
        } else {
            return lines;
        }
    }
}

}  // namespace solvane_test
