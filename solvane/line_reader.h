#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace solvane {

// Cuts the bytes received on the port into the lines that the serial component's
// ReadStringLine returns. Bytes are taken one at a time into the line begun so far:
// - when the line then ends in CR LF, it is complete and is given without its CR LF (a lone
//   CR or LF does not end it and stays in the line);
// - otherwise, when it has reached kMaxLineLength bytes, those bytes are dropped and the
//   empty line is given in their place.
// So a line holds at most kMaxLineLength - 2 bytes (998), and a CR LF whose LF is the
// 1000th byte still ends a line; a CR as the 1000th byte is dropped with the rest, and its
// LF starts the next line. Bytes after a line end wait for the next line.
//
// feed() takes the received bytes, takeLine() gives the lines they complete, in order.
// Memory stays bounded whatever the input when each feed is followed by taking its lines:
// less than kMaxLineLength bytes of a begun line, plus the bytes of one feed.
//
// Owned by the serial component; used on the UI thread only.
class LineReader {
public:
    // Bytes taken without a CR LF after which the line begun so far is given up.
    static constexpr std::size_t kMaxLineLength = 1000;

    // Appends received bytes, to be cut by takeLine().
    void feed(std::string_view bytes);

    // The next line that the bytes fed so far complete; nullopt when they complete none, and
    // every byte fed has been taken into the line begun.
    std::optional<std::string> takeLine();

    // Forgets the line begun so far and the bytes not yet cut (the port was closed or
    // reopened).
    void clear();

private:
    std::string pending_;  // the line begun so far, fewer than kMaxLineLength bytes
    std::string input_;    // received bytes; those before cut_ are already taken
    std::size_t cut_ = 0;
};

}  // namespace solvane
