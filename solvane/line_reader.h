#pragma once

#include <cstddef>
#include <functional>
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
// LF starts the next line. Bytes after a line end wait for the next line. Memory stays
// bounded whatever the input: less than kMaxLineLength bytes of a begun line, plus only
// the bytes of a feed that onLine interrupted (below).
//
// Owned by the serial component; used on the UI thread only.
class LineReader {
public:
    // Bytes taken without a CR LF after which the line begun so far is given up.
    static constexpr std::size_t kMaxLineLength = 1000;

    // Takes the received bytes and hands every line they complete to onLine, in order.
    // onLine may call back into this reader:
    // - feed() from onLine (a nested event loop delivering more data) queues the bytes;
    //   they are cut after the bytes of the running feed, so lines stay in order;
    // - clear() from onLine (the port was closed) also drops the bytes of the running feed
    //   that were not cut yet.
    // If onLine throws, the exception leaves feed(); the line given is consumed, and the
    // bytes behind it are kept and cut at the start of the next feed().
    void feed(std::string_view bytes, const std::function<void(std::string line)>& onLine);

    // Forgets the line begun so far and any bytes not yet cut (the port was closed or
    // reopened).
    void clear();

    // Number of bytes of the line begun so far.
    std::size_t pendingSize() const;

private:
    // Takes bytes of input_ from cut_ on into the line begun so far, up to the next line
    // end or the length limit, and gives the line when that completes one.
    std::optional<std::string> cutLine();

    std::string pending_;    // the line begun so far, fewer than kMaxLineLength bytes
    std::string input_;      // received bytes; those before cut_ are already taken
    std::size_t cut_ = 0;
    bool feeding_ = false;   // a feed() is running further up the stack
};

}  // namespace solvane
