#include "solvane/line_reader.h"

#include "tests/support/legend_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using solvane::LineReader;

std::vector<std::string> feedAll(LineReader& reader, const std::vector<std::string>& chunks)
{
    std::vector<std::string> lines;
    for (const std::string& chunk : chunks)
        reader.feed(chunk, [&](std::string line) { lines.push_back(std::move(line)); });
    return lines;
}

std::string run(std::size_t n, char c = 'a')
{
    return std::string(n, c);
}

// LF-ended sentences, n bytes in all.
std::string lfOnlyText(std::size_t n)
{
    std::string text;
    while (text.size() < n)
        text += "$GPGGA,123519.00,5205.1234,N,00507.5678,E,1,08,0.9,12.3,M,46.9,M,,*5C\n";
    text.resize(n);
    return text;
}

struct LineCase {
    const char* legend;
    std::vector<std::string> chunks;
    std::vector<std::string> lines;
    std::size_t pendingAfter;
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    testsupport::PrintLegend(c, os);
}

class LineCutting : public testing::TestWithParam<LineCase> {};

TEST_P(LineCutting, GivesTheLinesAndKeepsTheRest)
{
    const LineCase& c = GetParam();
    LineReader reader;
    EXPECT_EQ(feedAll(reader, c.chunks), c.lines);
    EXPECT_EQ(reader.pendingSize(), c.pendingAfter);
}

INSTANTIATE_TEST_SUITE_P(
    LineReader, LineCutting,
    testing::Values(
        LineCase{"CR LF ends a line and is cut off", {"$GPRMC,1*00\r\n"}, {"$GPRMC,1*00"}, 0},
        LineCase{"CR LF alone is an empty line", {"\r\n"}, {""}, 0},
        LineCase{"lone CR and lone LF stay in the line", {"a\rb\nc\r\r\n"}, {"a\rb\nc\r"}, 0},
        LineCase{"CR LF split over two chunks", {"abc\r", "\ndef"}, {"abc"}, 3},
        LineCase{"one byte a chunk", {"a", "b", "\r", "\n", "c"}, {"ab"}, 1},
        LineCase{"bytes behind a line end wait", {"one\r\ntwo\r\nthr"}, {"one", "two"}, 3},
        LineCase{"998 bytes and CR LF make the longest line", {run(998) + "\r\n"}, {run(998)}, 0},
        LineCase{"CR LF split at the limit still ends the line",
                 {run(998) + "\r", "\n"}, {run(998)}, 0},
        LineCase{"999 bytes: the CR is dropped as the 1000th, its LF begins the next line",
                 {run(999) + "\r\n" + "x\r\n"}, {"", "\nx"}, 0},
        LineCase{"1000 bytes then CR LF give two empty lines", {run(1000) + "\r\n"}, {"", ""}, 0},
        LineCase{"1001 bytes: the last one begins the next line",
                 {run(1001) + "\r\n"}, {"", "a"}, 0},
        LineCase{"LF only line ends give an empty line every 1000 bytes",
                 {lfOnlyText(1500), lfOnlyText(1000)}, {"", ""}, 500}),
    testsupport::LegendName());

// The cutting exactly as described byte by byte: take a byte; a text ending in CR LF is a
// line; else a text of 1000 bytes is dropped as an empty line.
std::vector<std::string> modelLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::string text;
    for (const char c : bytes) {
        text += c;
        if (text.size() >= 2 && text.ends_with("\r\n")) {
            lines.push_back(text.substr(0, text.size() - 2));
            text.clear();
        } else if (text.size() == LineReader::kMaxLineLength) {
            lines.emplace_back();
            text.clear();
        }
    }
    return lines;
}

std::vector<std::string> feedInRandomPieces(const std::string& bytes, std::mt19937& random)
{
    LineReader reader;
    std::vector<std::string> lines;
    // Half the pieces a few bytes long, the others up to beyond the limit.
    std::bernoulli_distribution small;
    std::uniform_int_distribution<std::size_t> fewBytes(1, 8), manyBytes(1, 1500);
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t n = std::min(small(random) ? fewBytes(random) : manyBytes(random),
                                       bytes.size() - at);
        reader.feed(std::string_view(bytes).substr(at, n),
                    [&](std::string line) { lines.push_back(std::move(line)); });
        at += n;
    }
    return lines;
}

TEST(LineReader, CutsRecordedLogsLikeByteByByteReadingInAnyChunking)
{
    std::mt19937 random(7);
    for (const auto& entry : std::filesystem::directory_iterator(SOLVANE_TEST_DATA "/nmea")) {
        if (entry.path().extension() != ".log")
            continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_EQ(feedInRandomPieces(bytes.str(), random), modelLines(bytes.str()));
    }
}

TEST(LineReader, CutsLongRunsAroundTheLimitLikeByteByByteReading)
{
    // Lines of every length near the limit, with CR, LF and CR LF at every place around it.
    std::mt19937 random(11);
    std::string bytes;
    for (int i = 0; i < 300; ++i) {
        bytes += run(990 + random() % 15);
        const char* ends[] = {"\r\n", "\r", "\n", "\n\r", "\r\r\n"};
        bytes += ends[random() % 5];
    }
    EXPECT_EQ(feedInRandomPieces(bytes, random), modelLines(bytes));
}

TEST(LineReader, ClearForgetsTheBegunLine)
{
    LineReader reader;
    EXPECT_EQ(feedAll(reader, {"$GPRMC,12"}), std::vector<std::string>{});
    reader.clear();
    EXPECT_EQ(reader.pendingSize(), 0u);
    EXPECT_EQ(feedAll(reader, {"3\r\n"}), std::vector<std::string>{"3"});
}

TEST(LineReader, ClearFromTheLineHandlerDropsTheRestOfTheFeed)
{
    LineReader reader;
    std::vector<std::string> lines;
    reader.feed("one\r\ntwo\r\nthr", [&](std::string line) {
        lines.push_back(line);
        reader.clear();  // the port closed in the handler
    });
    EXPECT_EQ(lines, std::vector<std::string>{"one"});
    EXPECT_EQ(reader.pendingSize(), 0u);
    EXPECT_EQ(feedAll(reader, {"four\r\n"}), std::vector<std::string>{"four"});
}

TEST(LineReader, FeedFromTheLineHandlerIsCutAfterTheRunningFeed)
{
    LineReader reader;
    std::vector<std::string> lines;
    std::function<void(std::string)> onLine = [&](std::string line) {
        if (line == "one")
            reader.feed("ee\r\nfour\r\n", onLine);  // more data arrives in a nested loop
        lines.push_back(std::move(line));
    };
    reader.feed("one\r\ntwo\r\nthr", onLine);
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four"}));
}

TEST(LineReader, ThrowingHandlerLosesNoLaterLine)
{
    LineReader reader;
    std::vector<std::string> lines;
    auto onLine = [&](std::string line) {
        lines.push_back(line);
        if (line == "one")
            throw std::runtime_error("handler failed");
    };
    EXPECT_THROW(reader.feed("one\r\ntwo\r\nthr", onLine), std::runtime_error);
    reader.feed("ee\r\n", onLine);
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
}

}  // namespace
