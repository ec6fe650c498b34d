/*
 * Tests TComDataPacket, which cuts a stream of NMEA text handed in by chunks into packets for its
 * OnPacket handler. A packet opens at an upper-case "$GPRMC" and closes at the next "$G", which it
 * keeps. The characters after that "$G" stay pending, and text before a start is dropped once the
 * start is found. A table of cases pins down the splits, the delivery order and the 1024-character
 * limit. Recorded logs are checked against a reference framer under random chunking, and further
 * tests cover long chunks, chunks fed from inside the handler and a handler that throws.
 */
#include "solvane-nl/com_data_packet.h"

#include "tests/support/legend_name.h"
#include "tests/support/reference_packet_framer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using solvane_nl::TComDataPacket;

// The three RMC sentences differ only in time and checksum, so a delivered packet shows which one
// it was. GGA and GSA begin with "$G" but are not starts, so they can only close a packet.
const std::string rmc1 = "$GPRMC,123519.00,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";
const std::string rmc2 = "$GPRMC,123520.00,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*60\r\n";
const std::string rmc3 = "$GPRMC,123521.00,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*61\r\n";
const std::string gga = "$GPGGA,123520.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
const std::string gsa = "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39\r\n";

// Filler with no "$" in it, so it can neither open nor close a packet and only counts towards the
// limit.
std::string run(std::size_t n)
{
    return std::string(n, 'x');
}

// A packet as handed over, and the index of the chunk whose hand-in delivered it.
struct Delivery {
    // The value of the test's loop counter while OnPacket ran, that is, the chunk whose HandleData
    // call delivered the packet.
    std::size_t chunk;
    std::string packet;
    bool operator==(const Delivery&) const = default;
};

void PrintTo(const Delivery& d, std::ostream* os)
{
    *os << "chunk " << d.chunk << ": " << testing::PrintToString(d.packet);
}

struct PacketCase {
    const char* legend;
    std::vector<std::string> chunks;
    std::vector<Delivery> packets;
    // What the framer still holds after the last chunk, and whether that text lies inside an
    // opened packet.
    std::string pendingAfter;
    bool inPacketAfter;
};

void PrintTo(const PacketCase& c, std::ostream* os)
{
    testsupport::PrintLegend(c, os);
}

class Framing : public testing::TestWithParam<PacketCase> {};

TEST_P(Framing, DeliversThePacketsAndKeepsTheRest)
{
    const PacketCase& c = GetParam();
    TComDataPacket framer;
    std::vector<Delivery> packets;
    std::size_t chunk = 0;
    // The chunk counter is captured by reference, so each delivery records the chunk being handed
    // in at that moment.
    framer.OnPacket = [&](const std::string& packet) { packets.push_back({chunk, packet}); };
    for (; chunk < c.chunks.size(); ++chunk)
        framer.HandleData(c.chunks[chunk]);
    EXPECT_EQ(packets, c.packets);
    EXPECT_EQ(framer.pending(), c.pendingAfter);
    EXPECT_EQ(framer.inPacket(), c.inPacketAfter);
}

// Back to back, rmc1 closes at rmc2's "$G". That leaves "PRMC…" of rmc2, which is no longer a
// start, so rmc3 opens the next packet. In the overflow cases the limit is 1024 pending
// characters: 1023 stay, and at 1024 everything is dropped, a half-received start included. Text
// before a start is discarded when the start is found, so it never counts.
INSTANTIATE_TEST_SUITE_P(
    TComDataPacket, Framing,
    testing::Values(
        PacketCase{"stray text then a sentence then the next $G",
                   {"xyz" + rmc1 + gga}, {{0, rmc1 + "$G"}}, gga.substr(2), false},
        PacketCase{"the rest of the closing sentence goes when the next start comes",
                   {"xyz" + rmc1 + gga, rmc2}, {{0, rmc1 + "$G"}}, rmc2, true},
        PacketCase{"a sentence split over chunks comes with the chunk holding the next $G",
                   {rmc1.substr(0, 4), rmc1.substr(4, 7), rmc1.substr(11), "$", "GPGGA"},
                   {{4, rmc1 + "$G"}}, "PGGA", false},
        PacketCase{"the last sentence of a burst waits for the next burst",
                   {gga + rmc1, gga}, {{1, rmc1 + "$G"}}, gga.substr(2), false},
        PacketCase{"back to back starts deliver every other sentence",
                   {rmc1 + rmc2 + rmc3 + rmc1},
                   {{0, rmc1 + "$G"}, {0, rmc3 + "$G"}}, rmc1.substr(2), false},
        PacketCase{"lower case start and other talkers open no packet",
                   {"$gprmc,123519.00,A*00\r\n$GNRMC,123519.00,A*00\r\n$GLRMC,1*00\r\n"}, {},
                   "$gprmc,123519.00,A*00\r\n$GNRMC,123519.00,A*00\r\n$GLRMC,1*00\r\n", false},
        PacketCase{"only $G closes: a $P sentence stays inside, a $GN sentence closes",
                   {rmc1 + "$PGRME,15.0,M*1A\r\n$BDGSV,1*00\r\n$GNGSA,A*00\r\n"},
                   {{0, rmc1 + "$PGRME,15.0,M*1A\r\n$BDGSV,1*00\r\n$G"}}, "NGSA,A*00\r\n", false},
        PacketCase{"the start text's own $G does not close it",
                   {"$GPRMC$GPGGA"}, {{0, "$GPRMC$G"}}, "PGGA", false},
        PacketCase{"several packets in one chunk come in order",
                   {gga + rmc1 + gsa + rmc2 + gsa + rmc3 + gga},
                   {{0, rmc1 + "$G"}, {0, rmc2 + "$G"}, {0, rmc3 + "$G"}}, gga.substr(2), false},
        PacketCase{"a damaged sentence is still delivered",
                   {"$GPRMC,12x5,,A*ZZ\r\n$G"}, {{0, "$GPRMC,12x5,,A*ZZ\r\n$G"}}, "", false},
        PacketCase{"1023 characters without a start stay", {run(1023)}, {}, run(1023), false},
        PacketCase{"1024 characters without a start are thrown away", {run(1000), run(24)}, {},
                   "", false},
        PacketCase{"a start after an overflow is recognised",
                   {run(1024), rmc1 + "$G"}, {{1, rmc1 + "$G"}}, "", false},
        PacketCase{"a start cut by an overflow is lost",
                   {run(1020) + "$GPR", "MC,1$G"}, {}, "MC,1$G", false},
        PacketCase{"text before a start does not count towards the limit",
                   {run(1100) + rmc1.substr(0, 20)}, {}, rmc1.substr(0, 20), true},
        PacketCase{"1023 characters after a start stay",
                   {"$GPRMC" + run(1017)}, {}, "$GPRMC" + run(1017), true},
        PacketCase{"1024 characters after a start are thrown away, start and all",
                   {"$GPRMC" + run(1018), "$GPGGA"}, {}, "$GPGGA", false},
        PacketCase{"the limit is tested after a chunk's packets are out",
                   {"$GPRMC" + run(1000), run(100) + "$G"},
                   {{1, "$GPRMC" + run(1100) + "$G"}}, "", false}),
    testsupport::LegendName());

TEST(TComDataPacket, FramesRecordedLogsLikeTheStepByStepRuleInAnyChunking)
{
    // A fixed seed makes the chunking the same on every run, so a failure can be repeated.
    std::mt19937 random(5);
    std::bernoulli_distribution small;
    // About half the chunks are 1 to 8 bytes, which split starts and closing "$G" pairs. The
    // others reach up to 1500 bytes, more than the 1024 limit in one hand-in.
    std::uniform_int_distribution<std::size_t> fewBytes(1, 8), manyBytes(1, 1500);
    for (const auto& entry : std::filesystem::directory_iterator(SOLVANE_TEST_DATA "/nmea")) {
        if (entry.path().extension() != ".log")
            continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::stringstream content;
        content << file.rdbuf();
        const std::string bytes = content.str();
        SCOPED_TRACE(entry.path().filename().string());

        TComDataPacket framer;
        testsupport::ReferencePacketFramer reference;
        std::vector<std::string> packets, expected;
        framer.OnPacket = [&](const std::string& packet) { packets.push_back(packet); };
        // The last chunk may be shorter than drawn, because substr stops at the end of the log.
        for (std::size_t at = 0; at < bytes.size();) {
            const std::string chunk = bytes.substr(
                at, small(random) ? fewBytes(random) : manyBytes(random));
            framer.HandleData(chunk);
            for (std::string& packet : reference.frame(chunk))
                expected.push_back(std::move(packet));
            // State is compared after every chunk, not only at the end, so a divergence is
            // reported at the byte where it began.
            ASSERT_EQ(framer.pending(), reference.pending()) << "after byte " << at;
            ASSERT_EQ(framer.inPacket(), reference.inPacket()) << "after byte " << at;
            at += chunk.size();
        }
        EXPECT_EQ(packets, expected);
    }
}

TEST(TComDataPacket, LongChunkDeliversEveryPacketInOrder)
{
    // 20000 bursts in one chunk: cutting each packet must not move the rest of the chunk.
    std::string chunk;
    for (int i = 0; i < 20000; ++i)
        chunk += "$GPRMC," + std::to_string(i) + "*00\r\n" + gga;
    std::vector<std::string> packets;
    TComDataPacket framer;
    framer.OnPacket = [&](const std::string& packet) { packets.push_back(packet); };
    framer.HandleData(chunk);
    ASSERT_EQ(packets.size(), 20000u);
    EXPECT_EQ(packets.front(), "$GPRMC,0*00\r\n$G");
    EXPECT_EQ(packets.back(), "$GPRMC,19999*00\r\n$G");
    // Only the last GGA is left unclosed, and pending keeps it without its "$G", which went to the
    // final packet.
    EXPECT_EQ(framer.pending(), gga.substr(2));
}

TEST(TComDataPacket, ChunkFedWhileAPacketIsHandledIsFramedAfterIt)
{
    TComDataPacket framer;
    std::vector<std::string> packets;
    // The handler reads pending and feeds more text only during the first packet. The second
    // packet then shows that the fed text was framed once the handler had returned.
    framer.OnPacket = [&](const std::string& packet) {
        if (packets.empty()) {
            // What the handler sees is the text behind its packet.
            EXPECT_EQ(framer.pending(), "PGGA" + rmc2.substr(0, 10));
            framer.feed(rmc2.substr(10) + gga);
        }
        packets.push_back(packet);
    };
    framer.HandleData(rmc1 + "$GPGGA" + rmc2.substr(0, 10));
    EXPECT_EQ(packets, (std::vector<std::string>{rmc1 + "$G", rmc2 + "$G"}));
    EXPECT_EQ(framer.pending(), gga.substr(2));
}

TEST(TComDataPacket, ThrowingHandlerLosesNoLaterPacket)
{
    TComDataPacket framer;
    std::vector<std::string> packets;
    // The first delivery throws out of HandleData. rmc2 and its closing "$G" are already inside
    // the framer, so the next hand-in must still deliver it.
    framer.OnPacket = [&](const std::string& packet) {
        packets.push_back(packet);
        if (packets.size() == 1)
            throw std::runtime_error("handler failed");
    };
    EXPECT_THROW(framer.HandleData(rmc1 + gga + rmc2 + "$GP"), std::runtime_error);
    // Completes the trailing "$GP" into "$GPGGA". That text is no start, so after rmc2's packet
    // only "PGGA" remains pending.
    framer.HandleData("GGA");
    EXPECT_EQ(packets, (std::vector<std::string>{rmc1 + "$G", rmc2 + "$G"}));
    EXPECT_EQ(framer.pending(), "PGGA");
}

}  // namespace
