#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/proc_stats.h"
#include "bench/stats.h"
#include "bench/virtual_display.h"

namespace bench {

// The subjects of a figure: the two editions, the peer and, for the latency, the floor (a
// bare reader of the line: floor_reader.h).
inline constexpr const char* kPeerName = "gpsd";
inline constexpr const char* kFloorName = "floor";

// Sentence to clock, at one rate, for one subject. Milliseconds.
struct LatencyResult {
    std::string subject;
    std::uint32_t baud = 0;
    // From the last byte of the triggering RMC line (its LF) to the clock call (gpsd: to its
    // report reaching the client).
    std::optional<Summary> fromRmcEnd;
    // solvane-nl only: from the byte that completes its packet, the "$G" of the sentence after
    // the RMC line.
    std::optional<Summary> fromPacketEnd;
    std::size_t missing = 0;  // samples without a clock call or report within two seconds
};

struct LatencyOptions {
    std::vector<std::uint32_t> bauds;
    std::size_t samples = 200;
    std::size_t warmUp = 5;  // samples first sent and not counted
};
std::vector<LatencyResult> measureLatency(VirtualDisplay& display, const LatencyOptions& options);

// A continuous stream of receiver bursts for a while.
struct ThroughputResult {
    std::string subject;
    double seconds = 0;              // how long the stream ran
    std::size_t linesSent = 0;
    std::size_t triggersSent = 0;    // RMC lines (each one a trigger)
    std::size_t triggersHandled = 0; // RMC lines that reached the clock call (gpsd: reports)
    double linesPerSecond = 0;       // lines of handled bursts over the time to the last one
    double catchUpMs = 0;            // from the last byte written to the last call or report
    std::size_t maxWaitingBytes = 0; // largest unread input seen in the stream's second half
    std::size_t endWaitingBytes = 0; // unread input when the stream stopped
    double maxLateMs = 0;            // how far the writer fell behind its schedule
    std::optional<Memory> memory;    // at the end (VmRSS, VmHWM)
    double cpuSeconds = 0;           // the subject's CPU time during the stream
};
struct ThroughputOptions {
    std::uint32_t baud = 921600;
    double seconds = 30;
};
std::vector<ThroughputResult> measureThroughput(VirtualDisplay& display, const ThroughputOptions& options);

// The open, silent port, and one receiver burst a second.
struct IdleResult {
    std::string subject;
    double silentSeconds = 0;
    double silentWakeUpsPerSecond = 0;
    std::map<std::string, std::uint64_t> silentByThread;
    double burstSeconds = 0;
    double burstCpuPercent = 0;
    double burstWakeUpsPerSecond = 0;
};
struct IdleOptions {
    double silentSeconds = 10;
    double burstSeconds = 60;
    std::uint32_t baud = 9600;
};
std::vector<IdleResult> measureIdle(VirtualDisplay& display, const IdleOptions& options);

// From starting the program to its window mapped, and its memory once shown.
struct StartupResult {
    std::string subject;
    std::optional<Summary> toWindowMs;
    std::optional<Summary> residentMb;  // VmRSS a second after the window showed
    std::optional<Summary> peakMb;      // VmHWM then
};
struct StartupOptions {
    std::size_t runs = 10;
};
std::vector<StartupResult> measureStartup(VirtualDisplay& display, const StartupOptions& options);
// The clock harness's own share of a start: from starting it to the end of /bin/true in it.
std::optional<Summary> measureHarnessOverhead(std::size_t runs);

// A settings file grown to megabytes: what each edition's loading (at its first activation)
// and loading and storing (the Dutch edition's close, the English edition's Select) cost.
// The editions' own settings code in a process of its own for each sample, without window.
enum class SettingsFileOperation { Load, Store };
enum class SettingsFileShape { ShortLines, OneLine };
const char* settingsOperationName(SettingsFileOperation operation);
const char* settingsShapeName(SettingsFileShape shape);
struct SettingsFileResult {
    std::string subject;
    SettingsFileOperation operation = SettingsFileOperation::Load;
    SettingsFileShape shape = SettingsFileShape::ShortLines;
    std::size_t mebibytes = 0;    // the file's size: padding, then the edition's own keys
    std::optional<Summary> ms;    // the operation's time
    double peakAboveStartMb = 0;  // the most VmHWM rose above VmRSS at the start, over the runs
    std::size_t failed = 0;       // runs whose operation reported an error
};
struct SettingsFileOptions {
    std::vector<std::size_t> mebibytes = {4, 64};
    std::size_t runs = 3;
};
std::vector<SettingsFileResult> measureSettingsFiles(const SettingsFileOptions& options);

}  // namespace bench
