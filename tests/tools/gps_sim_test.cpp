// Runs the gps-sim program from the build tree and reads what it sends.

#include "tests/support/legend_name.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// SOLVANE_BINARY_DIR joins the rest of the path by string-literal concatenation, so it must expand
// to a literal.
const std::string kGpsSim = SOLVANE_BINARY_DIR "/tools/gps-sim/gps-sim";

// Safety net only: a run that sends nothing for this long has failed.
constexpr int kGiveUpMs = 20'000;

// gps-sim started with `args`, its standard output on a pipe, with XDG_CONFIG_HOME set to
// `configHome` when given.
class SimProcess {
public:
    // Forks a child that points its standard output at the pipe's write end, closes both pipe
    // ends, sets XDG_CONFIG_HOME if asked, and execs gps-sim with args behind the program path.
    // Exit code 127 marks an exec that failed. The parent keeps only the read end.
    SimProcess(const std::vector<std::string>& args, const std::string& configHome = {})
    {
        int ends[2];
        if (::pipe(ends) != 0)
            throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(ends[1], STDOUT_FILENO);
            ::close(ends[0]);
            ::close(ends[1]);
            if (!configHome.empty())
                ::setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
            // execv takes an array of char pointers ending in nullptr, with the program path
            // first, so const is cast away to fit its signature.
            std::vector<char*> argv{const_cast<char*>(kGpsSim.c_str())};
            for (const std::string& arg : args)
                argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(ends[1]);
        // The parent closed its write end just above, so read sees end of file once gps-sim exits
        // instead of waiting out kGiveUpMs.
        out_ = ends[0];
    }

    // Kills and reaps a child that finish has not already waited for, so a failed assertion does
    // not leave gps-sim running. finish sets pid_ to -1 to skip this.
    ~SimProcess()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(out_);
    }

    // Reads standard output up to and including the next LF; nullopt at its end.
    std::optional<std::string> readLine()
    {
        std::string line;
        char c;
        // One byte per read, so nothing past the LF is taken from the pipe and a later readLine or
        // readAll starts there. A timeout or end of file gives nullopt, dropping any partial line
        // gathered so far.
        while (waitReadable(out_) && ::read(out_, &c, 1) == 1) {
            line += c;
            if (c == '\n')
                return line;
        }
        return std::nullopt;
    }

    std::string readAll()
    {
        std::string all;
        char buffer[4096];
        ssize_t n;
        // Stops at end of file, a read error, or kGiveUpMs without data. A timeout returns what
        // arrived so far rather than failing.
        while (waitReadable(out_) && (n = ::read(out_, buffer, sizeof buffer)) > 0)
            all.append(buffer, static_cast<std::size_t>(n));
        return all;
    }

    // The exit status, after sending `signal` first when given.
    int finish(int signal = 0)
    {
        if (signal)
            ::kill(pid_, signal);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        // A normal exit gives its exit code; a death by signal gives 128 plus the signal number,
        // as a shell reports it. SIGKILL (9) gives 137.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    static bool waitReadable(int fd)
    {
        pollfd readable{fd, POLLIN, 0};
        // poll reports POLLHUP even when not asked, so a closed write end also counts as readable
        // and the following read returns 0.
        return ::poll(&readable, 1, kGiveUpMs) == 1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

struct Sentence {
    std::string type;                 // "GPRMC"
    std::vector<std::string> fields;  // after the type, up to the "*"
    std::string lineEnd;
    // Set only when a two-character *hh trailer exists and its hex value equals the XOR of the
    // bytes between $ and *.
    bool checksumGood = false;
    bool noiseBefore = false;         // bytes outside any sentence came before it
};

// Cuts the output into sentences "$...*hh" + line end; bytes before a "$" are noise.
std::vector<Sentence> parseNmea(const std::string& out)
{
    std::vector<Sentence> sentences;
    std::size_t at = 0;
    while (at < out.size()) {
        const std::size_t dollar = out.find('$', at);
        // find from npos gives npos again, so the check below also covers output with no $ left.
        const std::size_t lf = out.find('\n', dollar);
        if (dollar == std::string::npos || lf == std::string::npos) {
            // Trailing bytes outside a full $...LF sentence fail the test, but the sentences
            // parsed before them are still returned.
            ADD_FAILURE() << "output ends outside a sentence: " << out.substr(at);
            break;
        }
        Sentence s;
        s.noiseBefore = dollar > at;
        std::string line = out.substr(dollar, lf - dollar);
        s.lineEnd = "\n";
        if (line.ends_with('\r')) {
            line.pop_back();
            s.lineEnd = "\r\n";
        }
        const std::size_t star = line.rfind('*');
        // Only a star with exactly two characters after it counts as a checksum. Otherwise the
        // star stays in the line and checksumGood stays false.
        if (star != std::string::npos && star + 3 == line.size()) {
            unsigned sum = 0;
            // For "$A,1*hh" the sum is 0x41 ^ 0x2C ^ 0x31 = 0x5C.
            for (std::size_t i = 1; i < star; ++i)
                sum ^= static_cast<unsigned char>(line[i]);
            s.checksumGood = std::stoul(line.substr(star + 1), nullptr, 16) == sum;
            line.resize(star);
        }
        std::size_t from = 1;
        // The first comma-separated piece after $ becomes the type and each later one a field.
        // Text after the last comma is kept too, so "$GPRMC,a," gives type GPRMC and fields "a"
        // and "".
        for (std::size_t comma; (comma = line.find(',', from)) != std::string::npos;
             from = comma + 1)
            (s.type.empty() ? s.type : s.fields.emplace_back()) = line.substr(from, comma - from);
        (s.type.empty() ? s.type : s.fields.emplace_back()) = line.substr(from);
        sentences.push_back(std::move(s));
        at = lf + 1;
    }
    return sentences;
}

struct SimCase {
    const char* legend;
    std::vector<std::string> args;
    std::vector<std::string> rmcTimes;  // one a burst
    std::vector<std::string> rmcDates;
    std::string status = "A";
    std::string lineEnd = "\r\n";
    // True when bytes outside any sentence are expected somewhere in the output.
    bool noise = false;
};

void PrintTo(const SimCase& c, std::ostream* os)
{
    testsupport::PrintLegend(c, os);
}

class GpsSimOutput : public testing::TestWithParam<SimCase> {};

TEST_P(GpsSimOutput, SendsValidBurstsWithTheAskedTimes)
{
    const SimCase& c = GetParam();
    // --count asks for one burst per expected RMC time.
    std::vector<std::string> args{"--stdout", "--interval", "0", "--count",
                                  std::to_string(c.rmcTimes.size())};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SimProcess sim(args);
    // readAll runs until gps-sim closes its output, before finish reaps it.
    const std::vector<Sentence> sentences = parseNmea(sim.readAll());
    EXPECT_EQ(sim.finish(), 0);

    // Sentence i must be order[i % 7]; three RMC times need 21 sentences.
    const std::vector<std::string> order{"GPGGA", "GPGSA", "GPGSV", "GPGSV",
                                         "GPGSV", "GPRMC", "GPVTG"};
    ASSERT_EQ(sentences.size(), order.size() * c.rmcTimes.size());
    std::vector<std::string> times, dates;
    bool noise = false;
    for (std::size_t i = 0; i < sentences.size(); ++i) {
        const Sentence& s = sentences[i];
        SCOPED_TRACE("sentence " + std::to_string(i));
        EXPECT_EQ(s.type, order[i % order.size()]);
        EXPECT_TRUE(s.checksumGood);
        EXPECT_EQ(s.lineEnd, c.lineEnd);
        noise = noise || s.noiseBefore;
        if (s.type == "GPRMC") {
            // fields[0] is the time, fields[1] the status and fields[8] the date.
            ASSERT_GE(s.fields.size(), 9u);
            times.push_back(s.fields[0]);
            EXPECT_EQ(s.fields[1], c.status);
            dates.push_back(s.fields[8]);
            // The GGA sits five places before the RMC in each burst (GGA, GSA, three GSV, RMC),
            // and both must carry the same time.
            EXPECT_EQ(sentences[i - 5].fields[0], s.fields[0]) << "GGA of the same burst";
        }
    }
    EXPECT_EQ(times, c.rmcTimes);
    EXPECT_EQ(dates, c.rmcDates);
    EXPECT_EQ(noise, c.noise);
}

// In the midnight row, a start of 23:59:59.5 gives 235959.50, then 000000.50 on 010125. The
// rollover row's 141104 is 1024 weeks, 7168 days, before 30-06-2024.
INSTANTIATE_TEST_SUITE_P(
    GpsSim, GpsSimOutput,
    testing::Values(
        SimCase{"counts up a second a burst across the hour",
                {"--start", "2024-06-30T12:59:58"},
                {"125958.00", "125959.00", "130000.00"}, {"300624", "300624", "300624"}},
        SimCase{"crosses midnight into the new year with hundredths",
                {"--start", "2024-12-31 23:59:59.5"}, {"235959.50", "000000.50"},
                {"311224", "010125"}},
        SimCase{"whole seconds leave out the fraction",
                {"--start", "2024-06-30T12:59:58", "--whole-seconds"}, {"125958", "125959"},
                {"300624", "300624"}},
        SimCase{"status V", {"--start", "2024-06-30T12:59:58", "--status-v"}, {"125958.00"},
                {"300624"}, "V"},
        SimCase{"week rollover dates 1024 weeks back",
                {"--start", "2024-06-30T12:59:58", "--rollover"}, {"125958.00"}, {"141104"}},
        SimCase{"LF only line ends", {"--start", "2024-06-30T12:59:58", "--lf"}, {"125958.00"},
                {"300624"}, "A", "\n"},
        SimCase{"garbage between sentences leaves them whole",
                {"--start", "2024-06-30T12:59:58", "--garbage"}, {"125958.00", "125959.00"},
                {"300624", "300624"}, "A", "\r\n", true}),
    testsupport::LegendName());

class GpsSimFiles : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so the array must be writable; it then holds the new
        // directory's path.
        char pattern[] = "/tmp/gps_sim_test.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    // Removes the directory along with any port map entries gps-sim left in it.
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

TEST_F(GpsSimFiles, ReplaysALogInBurstsEndingWithRmcAndLoops)
{
    const fs::path log = dir_ / "receiver.log";
    // The comment lines, the blank line and the CR are meant to be dropped; each kept line comes
    // back ending in CR LF.
    std::ofstream(log, std::ios::binary)
        << "# receiver: test\n$GPGGA,1\n$GPRMC,1\r\n# a note\n$GPGSV,2\n\n$GNRMC,2\n$GPVTG,3\n";

    SimProcess once({"--stdout", "--interval", "0", "--replay", log.string()});
    EXPECT_EQ(once.readAll(), "$GPGGA,1\r\n$GPRMC,1\r\n$GPGSV,2\r\n$GNRMC,2\r\n$GPVTG,3\r\n");
    EXPECT_EQ(once.finish(), 0);

    // Bursts: [GGA RMC] [GSV RMC] [VTG], then from the top.
    SimProcess looped(
        {"--stdout", "--interval", "0", "--replay", log.string(), "--loop", "--count", "4", "--lf"});
    // The fourth burst is the file's first again, so output stops after $GPRMC,1. $GNRMC closes a
    // burst like $GPRMC, and --lf drops the CR.
    EXPECT_EQ(looped.readAll(),
              "$GPGGA,1\n$GPRMC,1\n$GPGSV,2\n$GNRMC,2\n$GPVTG,3\n$GPGGA,1\n$GPRMC,1\n");
    EXPECT_EQ(looped.finish(), 0);
}

TEST_F(GpsSimFiles, MapsAPseudoTerminalAsThePortUntilStopped)
{
    // The port map lives under XDG_CONFIG_HOME, here the temp directory, as solvane/ports/<name>.
    const fs::path entry = dir_ / "solvane" / "ports" / "COM7";
    SimProcess sim({"--name", "COM7", "--interval", "0.05", "--delay", "0"}, dir_.string());
    // The first two output lines report the pseudo-terminal and the link made to it.
    const std::optional<std::string> first = sim.readLine();
    const std::optional<std::string> second = sim.readLine();
    ASSERT_TRUE(first && second);
    // "gps-sim: pseudo-terminal /dev/pts/N\n"
    const std::string slave = first->substr(first->rfind(' ') + 1, first->npos);
    ASSERT_TRUE(slave.ends_with('\n'));
    const std::string slavePath = slave.substr(0, slave.size() - 1);
    EXPECT_NE(second->find(entry.string() + " -> " + slavePath), std::string::npos) << *second;

    ASSERT_TRUE(fs::is_symlink(entry));
    EXPECT_EQ(fs::read_symlink(entry), slavePath);
    // O_NOCTTY keeps the terminal from becoming the test's controlling terminal.
    const int port = ::open(entry.c_str(), O_RDONLY | O_NOCTTY);
    ASSERT_GE(port, 0);
    EXPECT_TRUE(::isatty(port));
    std::string received;
    char buffer[256];
    ssize_t n;
    // Reads until an RMC sentence arrives, end of file, or kGiveUpMs of silence; --interval 0.05
    // keeps sentences coming meanwhile.
    while (received.find("$GPRMC") == std::string::npos && SimProcess::waitReadable(port)
           && (n = ::read(port, buffer, sizeof buffer)) > 0)
        received.append(buffer, static_cast<std::size_t>(n));
    ::close(port);
    EXPECT_NE(received.find("$GPRMC,"), std::string::npos);

    // After SIGTERM, gps-sim must exit 0 and remove its link. symlink_status looks at the link
    // itself, so even a dangling link would count as existing.
    EXPECT_EQ(sim.finish(SIGTERM), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(entry)));
}

TEST_F(GpsSimFiles, LeavesAPortMapEntryThatIsNoLinkAlone)
{
    const fs::path ports = dir_ / "solvane" / "ports";
    fs::create_directories(ports);
    // A plain file named com7 already sits where the COM7 entry would go.
    std::ofstream(ports / "com7") << "mine";

    SimProcess sim({"--name", "COM7"}, dir_.string());
    EXPECT_EQ(sim.readAll(), "");
    // gps-sim must print nothing and exit 1. The file keeps its contents and no COM7 link appears,
    // so the lower-case name counts as the same port.
    EXPECT_EQ(sim.finish(), 1);
    std::ifstream kept(ports / "com7");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "mine");
    EXPECT_FALSE(fs::exists(fs::symlink_status(ports / "COM7")));
}

}  // namespace
