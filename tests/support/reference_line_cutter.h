#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// The English edition's line cutting taken literally, written apart from the serial component
// as the reference its tests and fuzz target compare with: the bytes are taken one at a time
// into a text; a text that ends in CR LF is a line (given without its CR LF); a text that
// reaches 1000 bytes otherwise is dropped and gives an empty line. Lone CRs and LFs, NULs and
// any other byte are part of the text.
class ReferenceLineCutter {
public:
    static constexpr std::size_t kLimit = 1000;

    // Bytes received, to be cut after those received before.
    void receive(std::string_view bytes);

    // The next line the bytes received so far complete; nullopt when they complete none.
    std::optional<std::string> next();

    // What no line has taken yet: the line begun and the bytes not yet cut.
    std::string pending() const;

    // Forgets everything pending, as a port that is closed and opened again.
    void clear();

private:
    std::string text_;
    std::string unread_;
    std::size_t taken_ = 0;  // bytes of unread_ already in text_ or in a line
};

// Every line a stream completes; a tail without its line end is no line yet.
std::vector<std::string> referenceLines(std::string_view stream);

}  // namespace testsupport
