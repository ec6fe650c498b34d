// The packet framer fed in chunks whose sizes come from the input, in lockstep with the plain
// reference framer of the tests (tests/support/reference_packet_framer.h), which re-searches
// its whole text every time: waiting, it throws away the text before the first "$GPRMC";
// inside, it cuts at the first "$G" behind the start text; after each chunk's packets it
// drops everything once 1024 characters or more are pending. Besides agreeing with it packet
// by packet, every packet must start with "$GPRMC", end with its first "$G" behind that, and
// the pending text must stay below 1024 characters.
// Some chunks are not taken out at once: after their first packet another chunk is fed
// (taken out with it as one), or the packet handler throws (the rest waits for the next).

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fuzzing/fuzz_check.h"
#include "solvane-nl/com_data_packet.h"
#include "tests/support/reference_packet_framer.h"

namespace {

using solvane_nl::TComDataPacket;

enum class Interleave { None, MoreBytes, Throw };

struct HandlerGaveUp : std::runtime_error {
    HandlerGaveUp() : std::runtime_error("handler gave up") {}
};

void checkPacket(const std::string& packet)
{
    constexpr auto start = TComDataPacket::StartString;
    constexpr auto stop = TComDataPacket::StopString;
    FUZZ_CHECK(packet.size() >= start.size() + stop.size());
    FUZZ_CHECK(packet.starts_with(start));
    FUZZ_CHECK(packet.find(stop, start.size()) == packet.size() - stop.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    TComDataPacket framer;
    testsupport::ReferencePacketFramer reference;

    Interleave interleave = Interleave::None;
    bool first = true;
    framer.OnPacket = [&](const std::string& packet) {
        checkPacket(packet);
        const std::optional<std::string> expected = reference.next();
        FUZZ_CHECK(expected && *expected == packet);
        if (!first)
            return;
        first = false;
        if (interleave == Interleave::MoreBytes) {
            const std::string more = input.ConsumeBytesAsString(input.ConsumeIntegralInRange<std::size_t>(0, 1500));
            reference.receive(more);
            framer.feed(more);
        } else if (interleave == Interleave::Throw) {
            throw HandlerGaveUp();
        }
    };

    while (input.remaining_bytes() > 0) {
        const std::uint8_t control = input.ConsumeIntegral<std::uint8_t>();
        const std::string chunk = input.ConsumeBytesAsString(input.ConsumeIntegralInRange<std::size_t>(0, 1500));
        interleave = control < 0xE0 ? Interleave::None : control < 0xF0 ? Interleave::MoreBytes : Interleave::Throw;
        first = true;

        reference.receive(chunk);
        bool thrown = false;
        try {
            framer.HandleData(chunk);
        } catch (const HandlerGaveUp&) {
            thrown = true;
        }
        if (!thrown) {
            FUZZ_CHECK(!reference.next());  // no packet was left in the text
            reference.endOfChunk();
            FUZZ_CHECK(framer.pending().size() < TComDataPacket::MaxBufferSize);
        }
        // After a throw the text behind the packet given waits, unchecked for its length.
        FUZZ_CHECK(framer.pending() == reference.pending());
        FUZZ_CHECK(framer.inPacket() == reference.inPacket());
    }
    return 0;
}
