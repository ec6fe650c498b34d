#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace solvane {

// Cuts the bytes received on the port into the lines that the serial component's
// ReadStringLine returns: a line ends with CR LF (a lone CR or LF does not end it) and is
// given without its CR LF; once 1000 characters have been taken without a CR LF they are
// dropped and the empty line is given in their place. Bytes after a line end wait for the
// next line. Owned by the serial component; used on the UI thread only.
class LineReader {
public:
    static constexpr std::size_t kMaxLineLength = 1000;

    // Takes the received bytes and hands every line they complete to onLine, in order.
    void feed(std::string_view bytes, const std::function<void(std::string line)>& onLine);

    // Forgets the line begun so far (the port was closed or reopened).
    void clear();

    // Number of bytes of the line begun so far.
    std::size_t pendingSize() const;

private:
    std::string pending_;
};

}  // namespace solvane
