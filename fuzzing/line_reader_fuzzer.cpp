// The line reader fed in chunks whose sizes come from the input, as a port delivers them. Each
// line given is matched against the bytes received: either the text up to the first CR LF
// (without it, so at most 998 bytes and free of CR LF), or, for an empty line where no CR LF
// follows, 1000 bytes dropped that hold no CR LF. So every byte is accounted for, in order:
// bytes in = bytes of lines and their line ends + bytes dropped + bytes cleared + bytes pending.
// Some feeds also call back in from the line handler: a nested feed, a clear, or a throw.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fuzzing/fuzz_check.h"
#include "solvane/line_reader.h"

namespace {

using solvane::LineReader;

constexpr std::string_view kCrLf = "\r\n";

// What the handler does at the first line of a feed.
enum class Reentry { None, NestedFeed, Clear, Throw };

struct LineEnd : std::runtime_error {
    LineEnd() : std::runtime_error("handler gave up") {}
};

class Checker {
public:
    // Bytes handed to the reader since it was last cleared, and how far lines account for them.
    std::string stream;
    std::size_t cursor = 0;

    std::size_t bytesIn = 0;
    std::size_t bytesOut = 0;  // lines with their CR LF
    std::size_t bytesDropped = 0;
    std::size_t bytesCleared = 0;

    void received(std::string_view bytes)
    {
        stream.append(bytes);
        bytesIn += bytes.size();
    }

    void line(const std::string& line)
    {
        FUZZ_CHECK(line.size() <= LineReader::kMaxLineLength - 2);
        FUZZ_CHECK(line.find(kCrLf) == std::string::npos);
        const std::string_view rest = std::string_view(stream).substr(cursor);
        if (line.empty() && !rest.starts_with(kCrLf)) {
            FUZZ_CHECK(rest.size() >= LineReader::kMaxLineLength);
            FUZZ_CHECK(rest.substr(0, LineReader::kMaxLineLength).find(kCrLf) == std::string_view::npos);
            cursor += LineReader::kMaxLineLength;
            bytesDropped += LineReader::kMaxLineLength;
            return;
        }
        FUZZ_CHECK(rest.starts_with(line));
        FUZZ_CHECK(rest.substr(line.size()).starts_with(kCrLf));
        cursor += line.size() + kCrLf.size();
        bytesOut += line.size() + kCrLf.size();
    }

    void cleared()
    {
        bytesCleared += stream.size() - cursor;
        stream.clear();
        cursor = 0;
    }

    // After a feed that ran to its end: what no line accounts for is the line begun so far.
    void settled(const LineReader& reader)
    {
        const std::string_view rest = std::string_view(stream).substr(cursor);
        FUZZ_CHECK(reader.pendingSize() == rest.size());
        FUZZ_CHECK(rest.size() < LineReader::kMaxLineLength);
        FUZZ_CHECK(rest.find(kCrLf) == std::string_view::npos);
        FUZZ_CHECK(bytesIn == bytesOut + bytesDropped + bytesCleared + rest.size());
        stream.erase(0, cursor);
        cursor = 0;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    LineReader reader;
    Checker checker;

    while (input.remaining_bytes() > 0) {
        const std::uint8_t control = input.ConsumeIntegral<std::uint8_t>();
        const std::string chunk = input.ConsumeBytesAsString(input.ConsumeIntegralInRange<std::size_t>(0, 1500));
        // Most feeds are plain; one in four of the rest calls back in.
        const Reentry reentry = control < 0xC0 ? Reentry::None : static_cast<Reentry>(control & 3);
        if (control == 0xBF) {  // the port reopened
            reader.clear();
            checker.cleared();
        }

        bool first = true;
        bool thrown = false;
        const auto onLine = [&](std::string line) {
            checker.line(line);
            if (!first)
                return;
            first = false;
            switch (reentry) {
            case Reentry::None:
                break;
            case Reentry::NestedFeed: {
                const std::string more = input.ConsumeBytesAsString(input.ConsumeIntegralInRange<std::size_t>(0, 1500));
                checker.received(more);
                // The bytes are queued for the running feed; this handler must never see them.
                reader.feed(more, [](std::string) { FUZZ_CHECK(!"a nested feed gave a line itself"); });
                break;
            }
            case Reentry::Clear:
                reader.clear();
                checker.cleared();
                break;
            case Reentry::Throw:
                throw LineEnd();
            }
        };

        checker.received(chunk);
        try {
            reader.feed(chunk, onLine);
        } catch (const LineEnd&) {
            thrown = true;
        }
        if (thrown) {
            // The line given was the end of a line: nothing of a new one is taken yet.
            FUZZ_CHECK(reader.pendingSize() == 0);
        } else {
            checker.settled(reader);
        }
    }

    // Whatever a throw left unread is cut by the next feed, even an empty one.
    reader.feed("", [&](std::string line) { checker.line(line); });
    checker.settled(reader);
    return 0;
}
