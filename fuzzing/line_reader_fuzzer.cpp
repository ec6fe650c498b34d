// The line reader fed in chunks whose sizes come from the input, as a port delivers them. Each
// line given is matched against the bytes received: either the text up to the first CR LF
// (without it, so at most 998 bytes and free of CR LF), or, for an empty line where no CR LF
// follows, 1000 bytes dropped that hold no CR LF. So every byte is accounted for, in order:
// bytes in = bytes of lines and their line ends + bytes dropped + bytes cleared + bytes pending.
// Some feeds are not taken out at once: after their first line more bytes are fed, or the
// reader is cleared, or the taking stops and the rest waits for the next feed.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzzing/fuzz_check.h"
#include "solvane/line_reader.h"

namespace {

using solvane::LineReader;

constexpr std::string_view kCrLf = "\r\n";

// What happens after the first line a feed gives.
enum class Interleave { None, MoreBytes, Clear, Stop };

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

    // Once the reader gives no more lines: what no line accounts for is the line begun.
    std::string_view settled()
    {
        stream.erase(0, cursor);
        cursor = 0;
        FUZZ_CHECK(stream.size() < LineReader::kMaxLineLength);
        FUZZ_CHECK(stream.find(kCrLf) == std::string::npos);
        FUZZ_CHECK(bytesIn == bytesOut + bytesDropped + bytesCleared + stream.size());
        return stream;
    }
};

void takeAll(LineReader& reader, Checker& checker)
{
    while (const auto line = reader.takeLine())
        checker.line(*line);
    checker.settled();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    LineReader reader;
    Checker checker;

    while (input.remaining_bytes() > 0) {
        const std::uint8_t control = input.ConsumeIntegral<std::uint8_t>();
        const std::string chunk = input.ConsumeBytesAsString(input.ConsumeIntegralInRange<std::size_t>(0, 1500));
        // Most feeds are taken out at once; one in four of the rest is interleaved.
        const Interleave interleave = control < 0xC0 ? Interleave::None : static_cast<Interleave>(control & 3);
        if (control == 0xBF) {  // the port reopened
            reader.clear();
            checker.cleared();
        }

        checker.received(chunk);
        reader.feed(chunk);
        if (interleave == Interleave::None) {
            takeAll(reader, checker);
            continue;
        }
        if (const auto first = reader.takeLine())
            checker.line(*first);
        switch (interleave) {
        case Interleave::None:
            break;
        case Interleave::MoreBytes: {
            // Cut after the bytes fed before them, so lines stay in order.
            const std::string more = input.ConsumeBytesAsString(input.ConsumeIntegralInRange<std::size_t>(0, 1500));
            checker.received(more);
            reader.feed(more);
            takeAll(reader, checker);
            break;
        }
        case Interleave::Clear:
            reader.clear();
            checker.cleared();
            FUZZ_CHECK(!reader.takeLine());
            break;
        case Interleave::Stop:
            break;  // the rest is cut with the next feed
        }
    }

    // Whatever is still waiting is cut by the next take, and a CR LF then ends the line begun:
    // the reader held exactly the bytes no line accounted for. A CR that was the 1000th byte
    // of the line is dropped with it, and its LF stays.
    takeAll(reader, checker);
    checker.received(kCrLf);
    reader.feed(kCrLf);
    takeAll(reader, checker);
    FUZZ_CHECK(checker.settled().size() <= 1);
    return 0;
}
