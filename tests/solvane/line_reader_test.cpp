/*
 * Checks solvane::LineReader. feed takes bytes, and takeLine hands back one completed line at a
 * time, or no value when none is complete. A line ends at a CR LF found within 1000 bytes of its
 * start, and the CR LF is cut off. If no CR LF comes within 1000 bytes, those bytes are dropped
 * and an empty line stands for them. Table cases pin these rules at the limit. Random chunkings of
 * recorded logs, and of runs near the limit, must match a byte-by-byte reference cutter. The clear
 * tests show the begun line and any untaken lines being forgotten.
 */
#include "solvane/line_reader.h"

#include "tests/support/legend_name.h"
#include "tests/support/reference_line_cutter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using solvane::LineReader;

// Feeds each chunk and takes every line it completes, as the serial component does.
std::vector<std::string> feedAll(LineReader& reader, const std::vector<std::string>& chunks)
{
    // Drains with takeLine after every feed, so all lines completed by one chunk are taken before
    // the next chunk arrives.
    std::vector<std::string> lines;
    for (const std::string& chunk : chunks) {
        reader.feed(chunk);
        while (std::optional<std::string> line = reader.takeLine())
            lines.push_back(std::move(*line));
    }
    return lines;
}

std::string run(std::size_t n, char c = 'a')
{
    return std::string(n, c);
}

// LF-ended sentences, n bytes in all.
std::string lfOnlyText(std::size_t n)
{
    // Repeats an LF-ended sentence until n bytes are reached, then cuts to exactly n, so the last
    // sentence may be broken off; with no CR anywhere the reader never sees a line end.
    std::string text;
    while (text.size() < n)
        text += "$GPGGA,123519.00,5205.1234,N,00507.5678,E,1,08,0.9,12.3,M,46.9,M,,*5C\n";
    text.resize(n);
    return text;
}

// One table row: the chunks fed in order, the lines they must complete, and the bytes still held
// as the begun line.
struct LineCase {
    const char* legend;
    std::vector<std::string> chunks;
    std::vector<std::string> lines;
    std::string pendingAfter;  // the line begun after the chunks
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
    // A lone CR LF fed afterwards must complete exactly one line equal to pendingAfter, which
    // shows the reader held those bytes and nothing more.
    EXPECT_EQ(feedAll(reader, {"\r\n"}), std::vector<std::string>{c.pendingAfter}) << "the line begun, ended";
}

// At the limit, 998 bytes plus CR LF fill 1000 bytes and end a line. 999 bytes plus CR fill 1000
// with no CR LF inside, so an empty line is given and the LF starts the next line, "\nx". In the
// LF-only case, 2500 bytes give empty lines at 1000 and 2000, and the last 500 stay pending.
INSTANTIATE_TEST_SUITE_P(
    LineReader, LineCutting,
    testing::Values(
        LineCase{"CR LF ends a line and is cut off", {"$GPRMC,1*00\r\n"}, {"$GPRMC,1*00"}, ""},
        LineCase{"CR LF alone is an empty line", {"\r\n"}, {""}, ""},
        LineCase{"lone CR and lone LF stay in the line", {"a\rb\nc\r\r\n"}, {"a\rb\nc\r"}, ""},
        LineCase{"CR LF split over two chunks", {"abc\r", "\ndef"}, {"abc"}, "def"},
        LineCase{"one byte a chunk", {"a", "b", "\r", "\n", "c"}, {"ab"}, "c"},
        LineCase{"bytes behind a line end wait", {"one\r\ntwo\r\nthr"}, {"one", "two"}, "thr"},
        LineCase{"998 bytes and CR LF make the longest line", {run(998) + "\r\n"}, {run(998)}, ""},
        LineCase{"CR LF split at the limit still ends the line",
                 {run(998) + "\r", "\n"}, {run(998)}, ""},
        LineCase{"999 bytes: the CR is dropped as the 1000th, its LF begins the next line",
                 {run(999) + "\r\n" + "x\r\n"}, {"", "\nx"}, ""},
        LineCase{"1000 bytes then CR LF give two empty lines", {run(1000) + "\r\n"}, {"", ""}, ""},
        LineCase{"1001 bytes: the last one begins the next line",
                 {run(1001) + "\r\n"}, {"", "a"}, ""},
        LineCase{"LF only line ends give an empty line every 1000 bytes",
                 {lfOnlyText(1500), lfOnlyText(1000)}, {"", ""}, lfOnlyText(1000).substr(500)}),
    testsupport::LegendName());

// Feeds pieces drawn as 1 to 8 or 1 to 1500 bytes with even odds, clipped to what is left,
// draining after each, so line ends fall inside, across and at piece edges.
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
        reader.feed(std::string_view(bytes).substr(at, n));
        while (std::optional<std::string> line = reader.takeLine())
            lines.push_back(std::move(*line));
        at += n;
    }
    return lines;
}

TEST(LineReader, CutsRecordedLogsLikeByteByByteReadingInAnyChunking)
{
    // A fixed seed lets a failing chunking be repeated.
    std::mt19937 random(7);
    for (const auto& entry : std::filesystem::directory_iterator(SOLVANE_TEST_DATA "/nmea")) {
        if (entry.path().extension() != ".log")
            continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_EQ(feedInRandomPieces(bytes.str(), random), testsupport::referenceLines(bytes.str()));
    }
}

TEST(LineReader, CutsLongRunsAroundTheLimitLikeByteByByteReading)
{
    // Lines of every length near the limit, with CR, LF and CR LF at every place around it.
    std::mt19937 random(11);
    std::string bytes;
    for (int i = 0; i < 300; ++i) {
        // Runs of 990 to 1004 bytes straddle the 998-byte longest line, and the five endings put
        // lone CR, lone LF and CR LF on both sides of the limit.
        bytes += run(990 + random() % 15);
        const char* ends[] = {"\r\n", "\r", "\n", "\n\r", "\r\r\n"};
        bytes += ends[random() % 5];
    }
    EXPECT_EQ(feedInRandomPieces(bytes, random), testsupport::referenceLines(bytes));
}

TEST(LineReader, ClearForgetsTheBegunLine)
{
    LineReader reader;
    EXPECT_EQ(feedAll(reader, {"$GPRMC,12"}), std::vector<std::string>{});
    // clear drops the begun "$GPRMC,12", so only "3" comes out at the next CR LF.
    reader.clear();
    EXPECT_EQ(feedAll(reader, {"3\r\n"}), std::vector<std::string>{"3"});
}

TEST(LineReader, ClearBetweenTheLinesOfAFeedDropsTheRest)
{
    LineReader reader;
    reader.feed("one\r\ntwo\r\nthr");
    EXPECT_EQ(reader.takeLine(), "one");
    reader.clear();  // the port closed in the line's handler
    // After clear, the already cut "two" and the begun "thr" are gone as well.
    EXPECT_EQ(reader.takeLine(), std::nullopt);
    EXPECT_EQ(feedAll(reader, {"four\r\n"}), std::vector<std::string>{"four"});
}

TEST(LineReader, BytesFedBeforeTheLinesAreTakenAreCutAfterThem)
{
    LineReader reader;
    reader.feed("one\r\ntwo\r\nthr");
    EXPECT_EQ(reader.takeLine(), "one");
    // Untaken lines stay queued ahead of new bytes: "two" comes first, then the held "thr" joins
    // "ee" into "three".
    EXPECT_EQ(feedAll(reader, {"ee\r\nfour\r\n"}), (std::vector<std::string>{"two", "three", "four"}));
}

}  // namespace
