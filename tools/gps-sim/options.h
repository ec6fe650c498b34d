#pragma once

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

namespace gps_sim {

using Millis = std::chrono::milliseconds;
using UtcMillis = std::chrono::sys_time<Millis>;

// What the command line asks for. Times are milliseconds; offsets are signed, positive
// meaning the simulated receiver is ahead of the computer's clock.
struct Options {
    // Where the output goes.
    std::string name = "COM1";   // port map entry that points at the pseudo-terminal
    bool toStdout = false;       // write to standard output: no pseudo-terminal, no entry

    // Which time the sentences carry.
    std::optional<UtcMillis> start;  // first burst's UTC time; then one second per burst
    Millis offset{0};                // added to the computer's clock when start is unset

    // When bursts go out.
    Millis delay{100};      // after each interval boundary of the computer's clock
    Millis interval{1000};  // between bursts; 0 sends them back to back
    std::optional<long> count;  // bursts to send before exiting; unset runs until stopped

    // Recorded log to replay instead of made-up sentences.
    std::string replay;
    bool loop = false;

    // Faults.
    bool lfOnly = false;        // LF alone ends each line
    bool garbage = false;       // noise bytes between sentences
    Millis stall{0};            // pause in the middle of every RMC sentence
    std::optional<Millis> hangup;  // close the line this long after the start, then exit
    bool wholeSeconds = false;  // time fields hhmmss without a fraction
    bool statusVoid = false;    // status V (no fix)
    bool rollover = false;      // date 1024 weeks back

    bool help = false;
};

// A command line that cannot be run; what() says why, for the user.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads the command line (argv[0] is the program). Throws UsageError.
// `today` is the UTC date taken for a start time given without a date.
Options parseOptions(int argc, const char* const argv[], std::chrono::sys_days today);

// The text --help prints.
std::string helpText();

}  // namespace gps_sim
