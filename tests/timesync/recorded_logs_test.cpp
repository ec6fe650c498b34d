// Every "$GPRMC" sentence of the recorded receiver logs in tests/data/nmea, read by both
// variants, and the readings checked against the times gpsd decoded from the same logs.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/legend_name.h"
#include "tests/support/printers.h"
#include "tests/timesync/exact_buffer.h"
#include "timesync/date_time.h"
#include "timesync/rmc_time.h"

namespace {

namespace fs = std::filesystem;
using timesync::GpsTime;
using timesync::RmcVariant;

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lines of a log without their ends (LF, CR LF or CR CR LF), comment lines left out.
std::vector<std::string> logLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.starts_with('#'))
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Each "$GPRMC" sentence of a line, from its start to the end of the line; one may begin
// mid-line, behind the remains of another sentence.
std::vector<std::string> rmcSentences(const std::string& line)
{
    std::vector<std::string> sentences;
    for (auto at = line.find("$GPRMC"); at != std::string::npos; at = line.find("$GPRMC", at + 1))
        sentences.push_back(line.substr(at));
    return sentences;
}

std::vector<std::string> fields(const std::string& sentence)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const auto comma = sentence.find(',', start);
        out.push_back(sentence.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return out;
        start = comma + 1;
    }
}

bool allDigits(const std::string& s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// How a well-formed sentence reads: time field hhmmss[.f...] and date field ddmmyy in plain
// digits. Empty when the sentence is not like that.
struct PlainFields {
    bool plain = false;
    std::size_t decimals = 0;  // digits behind the point of the time field
};

PlainFields plainFields(const std::string& sentence)
{
    const auto f = fields(sentence);
    if (f.size() < 10 || f[9].size() != 6 || !allDigits(f[9]))
        return {};
    const std::string& time = f[1];
    if (time.size() < 6 || !allDigits(time.substr(0, 6)))
        return {};
    if (time.size() == 6)
        return {true, 0};
    if (time[6] != '.' || !allDigits(time.substr(7)))
        return {};
    return {true, time.size() - 7};
}

// The UTC times gpsd reported in a .log.chk file (TPV records), as time of day -> dates.
std::map<std::string, std::set<std::string>> gpsdTimes(const std::string& chk)
{
    std::map<std::string, std::set<std::string>> times;
    for (const auto& line : logLines(chk)) {
        if (!line.starts_with("{\"class\":\"TPV\""))
            continue;
        const auto at = line.find("\"time\":\"");
        if (at == std::string::npos || line.size() < at + 8 + 19)
            continue;
        const std::string stamp = line.substr(at + 8, 19);  // 2007-12-23T19:32:21
        times[stamp.substr(11, 8)].insert(stamp.substr(0, 10));
    }
    return times;
}

std::string two(int n)
{
    return (n < 10 ? "0" : "") + std::to_string(n);
}

bool read(const std::string& sentence, RmcVariant variant, GpsTime& t)
{
    const timesynctest::ExactBuffer bytes(sentence);
    return timesync::ExtractRmcTime(bytes.view(), variant, t);
}

// What the reading of one log came to: the counts, and a line for each reading that was not
// as it should be, naming the sentence.
struct LogReading {
    int sentences = 0;
    int plainSentences = 0;
    int checkedAgainstGpsd = 0;
    std::vector<std::string> faults;
};

// Reads every "$GPRMC" sentence of a log with both variants and checks each reading.
LogReading readLog(const fs::path& path)
{
    LogReading log;
    const auto reported = gpsdTimes(readFile(path.string() + ".chk"));
    for (const auto& line : logLines(readFile(path))) {
        for (const auto& sentence : rmcSentences(line)) {
            ++log.sentences;
            GpsTime longRead, shortRead;
            const bool longOk = read(sentence, RmcVariant::Long, longRead);
            const bool shortOk = read(sentence, RmcVariant::Short, shortRead);

            const PlainFields plain = plainFields(sentence);
            if (!plain.plain)
                continue;
            ++log.plainSentences;
            // Plain digits always read; the English edition also needs two decimals.
            if (!shortOk) {
                log.faults.push_back(sentence + ": plain digits do not read");
                continue;
            }
            if (longOk != (plain.decimals >= 2))
                log.faults.push_back(sentence + ": the long variant " + (longOk ? "reads" : "does not read") + " "
                                     + std::to_string(plain.decimals) + " decimals");

            const auto value = timesync::tryEncodeDateTime(
                {shortRead.year, shortRead.month, shortRead.day, shortRead.hour, shortRead.minute, shortRead.second, 0});
            if (longOk && value) {
                // The English edition's time is the Dutch one a second later.
                const auto next = timesync::decodeDateTime(timesync::addSeconds(*value, 1));
                const GpsTime expected{next.hour, next.minute, next.second, next.day, next.month, next.year};
                if (longRead != expected)
                    log.faults.push_back(sentence + ": the long variant reads " + testing::PrintToString(longRead)
                                         + ", not " + testing::PrintToString(expected));
            }

            // gpsd's decoding of the same moment, where it reported one at this time of
            // day. gpsd may place a two-digit year in another century (99 -> 1999); ours
            // is always 20yy.
            const auto dates = reported.find(two(shortRead.hour) + ":" + two(shortRead.minute) + ":" + two(shortRead.second));
            if (dates == reported.end())
                continue;
            ++log.checkedAgainstGpsd;
            const std::string monthDay = "-" + two(shortRead.month) + "-" + two(shortRead.day);
            const std::string ours = std::to_string(shortRead.year) + monthDay;
            const bool agrees = std::any_of(dates->second.begin(), dates->second.end(), [&](const std::string& theirs) {
                return theirs == ours || (theirs.substr(2) == ours.substr(2));
            });
            if (!agrees)
                log.faults.push_back(sentence + ": reads " + ours + ", gpsd reported " + *dates->second.begin());
        }
    }
    return log;
}

// A recorded log, named after its receiver.
struct LogCase {
    std::string legend;  // the file name: "GPSmap-76S.log"
    fs::path path;
};

void PrintTo(const LogCase& c, std::ostream* os)
{
    testsupport::PrintLegend(c, os);
}

std::vector<LogCase> logs()
{
    std::vector<LogCase> cases;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fs::path(SOLVANE_TEST_DATA) / "nmea", error))
        if (entry.path().extension() == ".log")
            cases.push_back({entry.path().filename().string(), entry.path()});
    std::sort(cases.begin(), cases.end(), [](const LogCase& a, const LogCase& b) { return a.legend < b.legend; });
    return cases;
}

class RecordedLog : public testing::TestWithParam<LogCase> {};

TEST_P(RecordedLog, EverySentenceReadsAsItsFieldsSayAndAgreesWithGpsd)
{
    const LogReading log = readLog(GetParam().path);
    for (const std::string& fault : log.faults)
        ADD_FAILURE() << fault;
    RecordProperty("sentences", log.sentences);
    RecordProperty("checked_against_gpsd", log.checkedAgainstGpsd);
}

INSTANTIATE_TEST_SUITE_P(Receivers, RecordedLog, testing::ValuesIn(logs()), testsupport::LegendName{});

// Over all logs together: enough sentences, and most of them compared with gpsd.
TEST(RecordedLogs, AreManySentencesMostOfThemCheckedAgainstGpsd)
{
    const auto cases = logs();
    ASSERT_FALSE(cases.empty());
    LogReading total;
    for (const auto& log : cases) {
        const LogReading reading = readLog(log.path);  // its faults are its own test's
        total.sentences += reading.sentences;
        total.plainSentences += reading.plainSentences;
        total.checkedAgainstGpsd += reading.checkedAgainstGpsd;
    }
    std::cout << total.sentences << " sentences read, " << total.plainSentences << " with plain digits, "
              << total.checkedAgainstGpsd << " of them checked against gpsd\n";
    RecordProperty("checked_against_gpsd", total.checkedAgainstGpsd);
    EXPECT_GT(total.sentences, 1000);
    ASSERT_GT(total.checkedAgainstGpsd, 0) << "no sentence matched a time gpsd reported";
    // A reading that went wrong in the time of day would silently drop sentences out of the
    // comparison; most of them have a gpsd time to compare with.
    EXPECT_GT(total.checkedAgainstGpsd, total.plainSentences / 2);
}

}  // namespace
