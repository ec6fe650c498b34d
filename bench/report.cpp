/*
 * Turns the benchmark's figures into Markdown: a line about the machine, then one table per kind
 * of figure, in the order start-up, latency, throughput, idle and large settings files.
 * writeFigures calls writeMachine and then each table writer whose result list is not empty, so an
 * empty list leaves its table and heading out. The table writers share a few helpers: fixed for
 * numbers, spread and ratio for latency summaries, find to look a result up by subject and rate. A
 * figure that is absent is printed as "–" rather than as zero.
 */
#include "bench/report.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "bench/nmea_bursts.h"

namespace bench {

namespace {

// Fixed notation with exactly `decimals` places, so a value of 2 with 3 decimals prints as "2.000"
// and never in exponent form.
std::string fixed(double value, int decimals)
{
    std::ostringstream text;
    text << std::fixed << std::setprecision(decimals) << value;
    return text.str();
}

// "median / p99" in milliseconds.
std::string spread(const std::optional<Summary>& summary, int decimals = 3)
{
    // An absent summary, such as a subject that gave no samples, prints as a dash so the table
    // keeps its columns.
    if (!summary)
        return "–";
    return fixed(summary->median, decimals) + " / " + fixed(summary->p99, decimals);
}

// Our figure over the peer's, for the median and the p99.
std::string ratio(const std::optional<Summary>& ours, const std::optional<Summary>& peer)
{
    // A dash when either side is absent or the peer's median or p99 is not positive, which keeps
    // the division away from zero. Example: medians 1.2 and 0.8 give "1.50".
    if (!ours || !peer || peer->median <= 0 || peer->p99 <= 0)
        return "–";
    return fixed(ours->median / peer->median, 2) + " / " + fixed(ours->p99 / peer->p99, 2);
}

// Linear search that returns the first result matching both subject and rate, or nullptr when that
// subject was not run at that rate.
const LatencyResult* find(const std::vector<LatencyResult>& results, const std::string& subject, std::uint32_t baud)
{
    for (const auto& result : results)
        if (result.subject == subject && result.baud == baud)
            return &result;
    return nullptr;
}

// Takes the text after ": " on the first line that starts with "model name"; "unknown" when the
// file has no such line.
std::string cpuModel()
{
    std::ifstream info("/proc/cpuinfo");
    for (std::string line; std::getline(info, line);)
        if (line.rfind("model name", 0) == 0)
            return line.substr(line.find(':') + 2);
    return "unknown";
}

void writeLatency(std::ostream& out, const std::vector<LatencyResult>& results)
{
    out << "### Sentence to clock (ms, median / p99)\n\n"
        << "| rate (baud) | solvane | solvane-nl, from its closing `$G` | solvane-nl, from the RMC line's end | gpsd | "
           "floor | solvane ÷ gpsd | solvane-nl ÷ gpsd (from `$G`) | missed |\n"
        << "|---|---|---|---|---|---|---|---|---|\n";
    // A rate is added only when it differs from the previous result's rate, so results must come
    // grouped by rate. For example, 4800, 4800, 9600 gives two rows, but 4800, 9600, 4800 gives
    // three.
    std::vector<std::uint32_t> bauds;
    for (const auto& result : results)
        if (bauds.empty() || bauds.back() != result.baud)
            bauds.push_back(result.baud);
    for (const std::uint32_t baud : bauds) {
        const auto* english = find(results, "solvane", baud);
        const auto* dutch = find(results, "solvane-nl", baud);
        const auto* peer = find(results, kPeerName, baud);
        const auto* floor = find(results, kFloorName, baud);
        // Reads one summary through a member pointer and gives an empty optional for a subject
        // that has no result, so that spread and ratio print a dash.
        const auto of = [](const LatencyResult* result, auto member) {
            return result != nullptr ? result->*member : std::optional<Summary>{};
        };
        // The missed counts are joined in the order English, Dutch, gpsd, floor, and absent
        // subjects are skipped, so the numbers do not always line up with the same subjects. For
        // example, missing counts 0, 2 and 1 with gpsd absent print "0 / 2 / 1". The sample count
        // comes from the last present subject that has an RMC-end summary.
        std::size_t samples = 0;
        std::string missed;
        for (const auto* result : {english, dutch, peer, floor})
            if (result != nullptr) {
                missed += (missed.empty() ? "" : " / ") + std::to_string(result->missing);
                if (result->fromRmcEnd)
                    samples = result->fromRmcEnd->count;
            }
        // The Dutch edition has two columns, timed from its closing "$G" and from the RMC line's
        // end. Both ratio columns divide by gpsd's RMC-end figure.
        out << "| " << baud << " | " << spread(of(english, &LatencyResult::fromRmcEnd)) << " | "
            << spread(of(dutch, &LatencyResult::fromPacketEnd)) << " | " << spread(of(dutch, &LatencyResult::fromRmcEnd))
            << " | " << spread(of(peer, &LatencyResult::fromRmcEnd)) << " | "
            << spread(of(floor, &LatencyResult::fromRmcEnd)) << " | " << ratio(of(english, &LatencyResult::fromRmcEnd), of(peer, &LatencyResult::fromRmcEnd)) << " | "
            << ratio(of(dutch, &LatencyResult::fromPacketEnd), of(peer, &LatencyResult::fromRmcEnd)) << " | " << missed
            << " of " << samples << " |\n";
    }
    out << "\n";
}

void writeThroughput(std::ostream& out, const std::vector<ThroughputResult>& results, const ThroughputOptions& options)
{
    out << "### Throughput (" << options.baud << " baud, " << fixed(options.seconds, 0)
        << " s each, in three turns taken in rotation)\n\n"
        << "| subject | lines sent | RMC sent / handled | lines/s handled | catch-up after a turn's last byte, most (ms) | "
           "unread bytes, most: in a turn's 2nd half / at its end | writer behind schedule, most (ms) | VmHWM (MB) | CPU (s) | "
           "CPU per handled line (µs) | ÷ gpsd |\n"
        << "|---|---|---|---|---|---|---|---|---|---|---|\n";
    // CPU time over the lines of the bursts a subject got through.
    auto cpuPerLine = [](const ThroughputResult& result) {
        // Handled bursts times kLinesPerBurst gives the lines processed. CPU seconds per line
        // times 1e6 gives microseconds, so 1.5 s over 30000 lines is 50 µs. A subject that handled
        // nothing shows 0.
        const auto lines = static_cast<double>(result.triggersHandled * kLinesPerBurst);
        return lines > 0 ? result.cpuSeconds / lines * 1e6 : 0.0;
    };
    // Stays 0 when gpsd did not run or handled no line, and then every "÷ gpsd" cell is a dash.
    double peerPerLine = 0;
    for (const auto& result : results)
        if (result.subject == kPeerName)
            peerPerLine = cpuPerLine(result);
    // Peak memory is converted from kB to MB by dividing by 1024, so 51200 kB prints as 50.0.
    for (const auto& result : results)
        out << "| " << result.subject << " | " << result.linesSent << " | " << result.triggersSent << " / "
            << result.triggersHandled << " | " << fixed(result.linesPerSecond, 0) << " | " << fixed(result.catchUpMs, 2)
            << " | " << result.maxWaitingBytes << " / " << result.endWaitingBytes << " | " << fixed(result.maxLateMs, 2)
            << " | " << (result.memory ? fixed(static_cast<double>(result.memory->peakKb) / 1024, 1) : "–") << " | "
            << fixed(result.cpuSeconds, 2) << " | " << fixed(cpuPerLine(result), 1) << " | "
            << (peerPerLine > 0 ? fixed(cpuPerLine(result) / peerPerLine, 2) : "–") << " |\n";
    out << "\n";
}

void writeIdle(std::ostream& out, const std::vector<IdleResult>& results, const IdleOptions& options)
{
    out << "### Idle (port open; silent " << fixed(options.silentSeconds, 0) << " s, then one burst a second for "
        << fixed(options.burstSeconds, 0) << " s at " << options.baud << " baud)\n\n"
        << "| subject | wake-ups/s, silent | of which, by thread | CPU %, one burst a second | wake-ups/s, one burst a "
           "second |\n"
        << "|---|---|---|---|---|\n";
    for (const auto& result : results) {
        std::string threads;
        // Each thread is printed as "name count" and the entries are joined with commas; a subject
        // that never woke while silent shows "none".
        for (const auto& [name, count] : result.silentByThread)
            threads += (threads.empty() ? "" : ", ") + name + " " + std::to_string(count);
        out << "| " << result.subject << " | " << fixed(result.silentWakeUpsPerSecond, 2) << " | "
            << (threads.empty() ? "none" : threads) << " | " << fixed(result.burstCpuPercent, 2) << " | "
            << fixed(result.burstWakeUpsPerSecond, 1) << " |\n";
    }
    out << "\n";
}

void writeStartup(std::ostream& out, const std::vector<StartupResult>& results, const std::optional<Summary>& harness)
{
    out << "### Start-up and memory\n\n"
        << "| edition | start to window mapped (ms, median / p99) | VmRSS once shown (MB, median / p99) | VmHWM (MB, "
           "median / p99) | runs |\n"
        << "|---|---|---|---|---|\n";
    // The runs column is the sample count of the time-to-window summary, or 0 when there was none.
    for (const auto& result : results)
        out << "| " << result.subject << " | " << spread(result.toWindowMs, 1) << " | " << spread(result.residentMb, 1)
            << " | " << spread(result.peakMb, 1) << " | " << (result.toWindowMs ? result.toWindowMs->count : 0)
            << " |\n";
    // The harness overhead sentence is written only when that summary exists.
    if (harness)
        out << "\nOf the start, the clock harness itself (user namespace, interposer check; `/bin/true` under it) "
               "takes "
            << spread(harness, 1) << " ms (median / p99).\n";
    out << "\n";
}

void writeSettingsFiles(std::ostream& out, const std::vector<SettingsFileResult>& results,
                        const SettingsFileOptions& options)
{
    out << "### Large settings files (" << options.runs << " runs each)\n\n"
        << "| edition | file (MiB) | padding made of | operation | time (ms, median / most) | memory above the "
           "start, most (MB) | failed runs |\n"
        << "|---|---|---|---|---|---|---|\n";
    // The time column shows the median and the maximum, not the p99 that the other tables use.
    for (const auto& result : results)
        out << "| " << result.subject << " | " << result.mebibytes << " | " << settingsShapeName(result.shape)
            << " | " << settingsOperationName(result.operation) << " | "
            << (result.ms ? fixed(result.ms->median, 1) + " / " + fixed(result.ms->max, 1) : "–") << " | "
            << fixed(result.peakAboveStartMb, 1) << " | " << result.failed << " |\n";
    out << "\n";
}

}  // namespace

// Writes the date in UTC from gmtime, the number of online cores, the CPU model and the kernel
// release. Every report starts with this line.
void writeMachine(std::ostream& out)
{
    const std::time_t now = std::time(nullptr);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
    utsname system{};
    uname(&system);
    out << "Measured " << date << " on " << sysconf(_SC_NPROCESSORS_ONLN) << " cores, " << cpuModel() << ", Linux "
        << system.release << ".\n\n";
}

void writeFigures(std::ostream& out, const Figures& figures)
{
    writeMachine(out);
    if (!figures.startup.empty())
        writeStartup(out, figures.startup, figures.harnessOverheadMs);
    if (!figures.latency.empty())
        writeLatency(out, figures.latency);
    if (!figures.throughput.empty())
        writeThroughput(out, figures.throughput, figures.throughputOptions);
    if (!figures.idle.empty())
        writeIdle(out, figures.idle, figures.idleOptions);
    if (!figures.settingsFiles.empty())
        writeSettingsFiles(out, figures.settingsFiles, figures.settingsFileOptions);
}

}  // namespace bench
