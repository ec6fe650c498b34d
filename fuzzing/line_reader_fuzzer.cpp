// The line reader fed in chunks whose sizes come from the input, as a port delivers them, in
// lockstep with the reference cutter of the tests (tests/support/reference_line_cutter.h),
// which takes the bytes one at a time: each line given must be the reference's next line, at
// most 998 bytes and free of CR LF; and once the reader gives no more lines, neither does the
// reference, whose line begun is under 1000 bytes and free of CR LF. A CR LF fed at the end
// makes the reader give its line begun, which must be the reference's. So every byte is
// accounted for, in order: in a line with its line end, in a dropped line, in what a clear
// forgot, or in the line begun.
// Some feeds are not taken out at once: after their first line more bytes are fed, or the
// reader is cleared, or the taking stops and the rest waits for the next feed.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzzing/fuzz_check.h"
#include "solvane/line_reader.h"
#include "tests/support/reference_line_cutter.h"

namespace {

using solvane::LineReader;

constexpr std::string_view kCrLf = "\r\n";

// What happens after the first line a feed gives.
enum class Interleave { None, MoreBytes, Clear, Stop };

class Checker {
public:
    void received(std::string_view bytes) { reference.receive(bytes); }

    void line(const std::string& line)
    {
        FUZZ_CHECK(line.size() <= LineReader::kMaxLineLength - 2);
        FUZZ_CHECK(line.find(kCrLf) == std::string::npos);
        const std::optional<std::string> expected = reference.next();
        FUZZ_CHECK(expected && *expected == line);
    }

    void cleared() { reference.clear(); }

    // Once the reader gives no more lines: neither does the reference, and what no line
    // accounts for is the line begun.
    std::string settled()
    {
        FUZZ_CHECK(!reference.next());
        std::string rest = reference.pending();
        FUZZ_CHECK(rest.size() < LineReader::kMaxLineLength);
        FUZZ_CHECK(rest.find(kCrLf) == std::string::npos);
        return rest;
    }

private:
    testsupport::ReferenceLineCutter reference;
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
