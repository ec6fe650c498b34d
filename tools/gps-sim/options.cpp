/*
 * Turns the gps-sim command line into Options. parseOptions walks the arguments, taking "--opt
 * value" or "--opt=value", and hands each value to a small parser here that throws UsageError
 * naming the option and the text. Times go through parseStart, durations through parseSeconds and
 * counts through digitsValue. After the loop, combinations that contradict each other are
 * rejected. helpText holds the usage text that main prints for --help.
 */
#include "tools/gps-sim/options.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

namespace gps_sim {

namespace {

using namespace std::chrono;

// Builds the error "OPTION VALUE: WHAT" without throwing it; callers throw it, so parseStart can
// build it once and throw it from several places.
UsageError badValue(std::string_view option, std::string_view value, std::string_view what)
{
    return UsageError(std::string(option) + " " + std::string(value) + ": " + std::string(what));
}

// Seconds with an optional minus sign and fraction ("-1.5", "0.25", "3"), in milliseconds.
Millis parseSeconds(std::string_view option, std::string_view text)
{
    double value = 0;
    const char* end = text.data() + text.size();
    // from_chars takes no leading "+" and reads exponents such as "1e3"; "inf" and "nan" parse and
    // are then turned away by isfinite.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The 1e9 cap keeps value * 1000 far inside what llround can return; "0.25" becomes 250 and
    // "-1.5" becomes -1500.
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value)
        || std::abs(value) > 1e9)
        throw badValue(option, text, "not a number of seconds");
    return Millis(std::llround(value * 1000));
}

Millis parseNonNegativeSeconds(std::string_view option, std::string_view text)
{
    const Millis value = parseSeconds(option, text);
    // Checked after rounding, so "-0.0004" rounds to 0 ms and is accepted.
    if (value < Millis(0))
        throw badValue(option, text, "must not be negative");
    return value;
}

// The value of a run of decimal digits, or -1 when `text` is empty or holds anything else.
long digitsValue(std::string_view text)
{
    long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // text.empty() comes first so front() is never called on an empty view. The "-" test is needed
    // because from_chars accepts a minus sign for integers. A value too large for long also gives
    // -1.
    if (text.empty() || text.front() == '-' || error != std::errc() || stop != end)
        return -1;
    return value;
}

// "HH:MM:SS[.fff]" with today's date, or "YYYY-MM-DD HH:MM:SS[.fff]" ("T" for the space).
UtcMillis parseStart(std::string_view option, std::string_view text, sys_days today)
{
    const UsageError error = badValue(option, text,
                                      "not a UTC time like 12:59:58 or 2024-06-30T12:59:58.5");
    sys_days date = today;
    std::string_view time = text;
    // The first "T" or space splits date from time; without one the whole text is the time and the
    // date is today.
    if (const std::size_t separator = text.find_first_of("T "); separator != text.npos) {
        const std::string_view day = text.substr(0, separator);
        // The date must be exactly YYYY-MM-DD in shape; digitsValue then rejects any non-digit in
        // its three parts.
        if (day.size() != 10 || day[4] != '-' || day[7] != '-')
            throw error;
        const long y = digitsValue(day.substr(0, 4));
        const long mo = digitsValue(day.substr(5, 2));
        const long d = digitsValue(day.substr(8, 2));
        if (y < 0 || mo < 0 || d < 0)
            throw error;
        const year_month_day ymd{year(static_cast<int>(y)), month(static_cast<unsigned>(mo)),
                                 std::chrono::day(static_cast<unsigned>(d))};
        // ok() rejects days the month lacks, such as 2023-02-29, and months 0 and 13.
        if (!ymd.ok())
            throw error;
        date = ymd;
        time = text.substr(separator + 1);
    }
    // Only the colon positions are checked here; the three pairs are checked as numbers below.
    if (time.size() < 8 || time[2] != ':' || time[5] != ':')
        throw error;
    const long h = digitsValue(time.substr(0, 2));
    const long m = digitsValue(time.substr(3, 2));
    const long s = digitsValue(time.substr(6, 2));
    long ms = 0;
    if (time.size() > 8) {
        const std::string_view fraction = time.substr(9);
        // A fraction needs one to three digits after the point: "12:00:00." fails because
        // digitsValue of an empty text is -1.
        if (time[8] != '.' || fraction.size() > 3 || digitsValue(fraction) < 0)
            throw error;
        // The fraction is scaled to milliseconds by its length: ".5" is 500, ".25" is 250, ".250"
        // is 250.
        ms = digitsValue(fraction) * (fraction.size() == 1 ? 100 : fraction.size() == 2 ? 10 : 1);
    }
    // Second 60 is turned away. "2024-06-30T12:59:58.5" passes and yields that day plus 12 h 59
    // min 58.5 s.
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
        throw error;
    return date + hours(h) + minutes(m) + seconds(s) + Millis(ms);
}

}  // namespace

Options parseOptions(int argc, const char* const argv[], sys_days today)
{
    Options options;
    bool offsetGiven = false;
    // argv[0], the program name, is skipped.
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view option = args[i];
        std::optional<std::string_view> inlineValue;
        // Only long options take "=": "--count=3" splits at the first "=", while "-h=x" stays
        // whole and is reported as unknown.
        if (const std::size_t eq = option.find('='); option.starts_with("--") && eq != option.npos) {
            inlineValue = option.substr(eq + 1);
            option = option.substr(0, eq);
        }
        // Takes the inline value, or else consumes the next argument and advances i so the loop
        // does not read it again as an option; "--name=" gives an empty value instead of taking
        // the next argument.
        auto value = [&]() -> std::string_view {
            if (inlineValue)
                return *inlineValue;
            if (i + 1 >= args.size())
                throw UsageError(std::string(option) + " needs a value");
            return args[++i];
        };
        // Flags refuse "=value", so "--loop=no" is an error, not a way to switch the flag off.
        auto flag = [&](bool& target) {
            if (inlineValue)
                throw UsageError(std::string(option) + " takes no value");
            target = true;
        };

        if (option == "--help" || option == "-h") {
            flag(options.help);
        } else if (option == "--name") {
            options.name = value();
            // The name becomes a file name in the port map folder, so it may not be empty, "." or
            // "..", or contain "/".
            if (options.name.empty() || options.name == "." || options.name == ".."
                || options.name.find('/') != std::string::npos)
                throw badValue(option, options.name, "a port name cannot be a path");
        } else if (option == "--stdout") {
            flag(options.toStdout);
        } else if (option == "--start") {
            options.start = parseStart(option, value(), today);
        } else if (option == "--offset") {
            options.offset = parseSeconds(option, value());
            offsetGiven = true;
        } else if (option == "--delay") {
            options.delay = parseNonNegativeSeconds(option, value());
        } else if (option == "--interval") {
            options.interval = parseNonNegativeSeconds(option, value());
        } else if (option == "--count") {
            const std::string_view text = value();
            options.count = digitsValue(text);
            // digitsValue gives -1 for bad text, so this one test turns away "abc", "-2" and "0"
            // alike.
            if (*options.count < 1)
                throw badValue(option, text, "not a whole number of bursts from 1 up");
        } else if (option == "--replay") {
            options.replay = value();
        } else if (option == "--loop") {
            flag(options.loop);
        } else if (option == "--lf") {
            flag(options.lfOnly);
        } else if (option == "--garbage") {
            flag(options.garbage);
        } else if (option == "--stall") {
            options.stall = parseNonNegativeSeconds(option, value());
        } else if (option == "--hangup") {
            options.hangup = parseNonNegativeSeconds(option, value());
        } else if (option == "--whole-seconds") {
            flag(options.wholeSeconds);
        } else if (option == "--status-v") {
            flag(options.statusVoid);
        } else if (option == "--rollover") {
            flag(options.rollover);
        } else {
            // Quotes the whole argument, including any "=value".
            throw UsageError("unknown option " + std::string(args[i]) + " (see --help)");
        }
    }

    // Tracked by a flag, not by the value: "--offset 0" counts as given and still clashes with
    // --start.
    if (options.start && offsetGiven)
        throw UsageError("--start and --offset exclude each other");
    if (options.loop && options.replay.empty())
        throw UsageError("--loop needs --replay");
    // An empty replay path means no replay, here as in main. The options that shape made-up times
    // are rejected with it; pacing and fault options are not.
    if (!options.replay.empty()
        && (options.start || offsetGiven || options.wholeSeconds || options.statusVoid
            || options.rollover))
        throw UsageError("--replay sends the log's own times: --start, --offset, "
                         "--whole-seconds, --status-v and --rollover do not apply");
    return options;
}

std::string helpText()
{
    // A raw string literal that main prints unchanged; its exit status paragraph matches main's
    // returns of 0, 1 and 2.
    return R"(Usage: gps-sim [options]

Simulates a GPS receiver: sends NMEA 0183 sentences once a second, as a receiver on a
serial port does, on a new pseudo-terminal that it enters in the port map under a port
name, so that the programs open it like a real port. Never sets any clock.

Output
  --name NAME        port map entry to create, a symbolic link to the pseudo-terminal
                     (default COM1). The folder is $XDG_CONFIG_HOME/solvane/ports
                     (~/.config/solvane/ports). An existing link of that name (in any
                     case) is replaced and put back at exit; anything else that is not a
                     link is left alone and gps-sim stops. The entry is removed at exit,
                     also on Ctrl-C (SIGINT), SIGTERM and SIGHUP.
  --stdout           write the sentences to standard output instead (for tests and
                     pipes): no pseudo-terminal, no port map entry.

Time in the sentences (UTC)
  --start TIME       begin at this UTC time instead of the computer's clock and count up
                     one second per burst. TIME is HH:MM:SS[.fff] (today's date) or
                     YYYY-MM-DDTHH:MM:SS[.fff] (a space may stand for the T).
  --offset SECONDS   the computer's clock plus SECONDS: may be negative or fractional
                     (default 0). Not with --start.

Pacing
  --interval SECONDS time between bursts (default 1, fractions allowed). Bursts go out at
                     the computer clock's multiples of the interval plus the delay; 0
                     sends them back to back without waiting.
  --delay SECONDS    how long after the boundary a burst goes out (default 0.1).
  --count N          exit after N bursts (default: run until stopped).

Made-up sentences (the default)
  Each burst is GGA, GSA, three GSV, RMC and VTG from the talker GP, with valid
  checksums, time fields hhmmss.ss and lines ended by CR LF, for a fixed position.

Replay
  --replay FILE      send the lines of a recorded log (such as those in tests/data/nmea)
                     instead: lines beginning with # are skipped, every line is sent with
                     the line end chosen here, and a burst is the lines up to and including
                     the next RMC sentence (any talker). The times are the log's own. Ends
                     at the end of the log unless --loop is given.
  --loop             start the log again at its end.

Faults, for tests and demonstrations
  --lf               end lines with LF alone instead of CR LF.
  --garbage          put a few noise bytes (never $, CR or LF) between sentences.
  --stall SECONDS    stop for SECONDS in the middle of every RMC sentence.
  --hangup SECONDS   close the line SECONDS after the start, as an unplugged receiver
                     does, and exit.
  --whole-seconds    time fields hhmmss, without a fraction.
  --status-v         status V (no fix) in RMC, with empty position fields.
  --rollover         date 1024 weeks (7168 days) early, as after a GPS week rollover.

  --help             show this text.

Exit status: 0 when the count or the log is done, on a hang-up or a stop signal; 1 when
the line cannot be set up or written; 2 for a wrong command line.
)";
}

}  // namespace gps_sim
