#include "solvane-nl/com_port.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/solvane-nl/recording_packet.h"
#include "tests/support/pty_replay.h"
#include "tests/support/reference_packet_framer.h"
#include "tests/support/test_loop.h"
#include "tests/support/test_receiver.h"

namespace {

// The port of this program. On Windows one of the Wine harness's ports, of this program alone.
#ifdef _WIN32
constexpr int kPort = 11;
#else
constexpr int kPort = 1;
#endif

class RecordedLog : public testing::TestWithParam<std::string> {};

// Replays a log through a test receiver into the port component and its packet
// component, in pieces of a receiver's pace (at most 64 bytes, each taken in before the next
// is sent), and compares the packets with those framed independently from the very chunks
// the port handed over.
TEST_P(RecordedLog, GivesExactlyThePacketsOfTheReceivedChunks)
{
    testsupport::TestLoop loop;
    testsupport::TestPorts map;
    testsupport::TestReceiver receiver(map, kPort);
    if (!receiver.available())
        GTEST_SKIP() << "no fed COM ports: run under scripts/wine-tests.sh";
    solvane_nl_test::RecordingPacket packet;
    std::vector<std::string> packets;
    packet.OnPacket = [&](const std::string& text) { packets.push_back(text); };
    solvane_nl::TComPort port(loop, map.directory());
    port.BindDataPacket(packet);
    port.SetPort(receiver.portName());
    port.Open();

    const std::string log = testsupport::recordedLog(GetParam());
    ASSERT_FALSE(log.empty());
    std::size_t withoutNul = 0;
    for (std::size_t at = 0; at < log.size(); at += 64) {
        const std::string piece = log.substr(at, 64);
        withoutNul += piece.size() - static_cast<std::size_t>(std::count(piece.begin(), piece.end(), '\0'));
        ASSERT_TRUE(receiver.write(piece));
        ASSERT_TRUE(loop.runUntil([&] { return packet.received.size() == withoutNul; })) << "at byte " << at;
    }

    std::string expectedBytes = log;
    expectedBytes.erase(std::remove(expectedBytes.begin(), expectedBytes.end(), '\0'), expectedBytes.end());
    EXPECT_TRUE(packet.received == expectedBytes) << "the port changed or lost bytes";
    EXPECT_EQ(packets, testsupport::referencePackets(packet.chunks));
}

INSTANTIATE_TEST_SUITE_P(Logs, RecordedLog, testing::ValuesIn(testsupport::recordedLogNames()),
                         [](const auto& info) { return testsupport::testNameOf(info.param); });

}  // namespace
