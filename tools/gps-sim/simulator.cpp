#include "tools/gps-sim/simulator.h"

#include "tools/gps-sim/receiver_burst.h"
#include "tools/gps-sim/stop_signal.h"

#include <optional>
#include <random>

namespace gps_sim {

namespace {

using namespace std::chrono;

// Sends sentences one line at a time with the faults that touch the bytes on the line.
class LineSender {
public:
    LineSender(const Options& options, Output& output) : options_(options), output_(output) {}

    bool sendLine(const std::string& sentence)
    {
        const std::string_view lineEnd = options_.lfOnly ? "\n" : "\r\n";
        if (options_.garbage && !first_ && !output_.send(noise()))
            return false;
        first_ = false;
        std::string_view text = sentence;
        if (options_.stall > Millis(0) && isRmc(sentence)) {
            const std::size_t half = text.size() / 2;
            if (!output_.send(text.substr(0, half)) || !pauseFor(options_.stall))
                return false;
            text.remove_prefix(half);
        }
        return output_.send(std::string(text) + std::string(lineEnd));
    }

private:
    // A few bytes of line noise; never "$", CR or LF, which would start or end a line.
    std::string noise()
    {
        std::uniform_int_distribution<int> length(1, 6), byte(0, 255);
        std::string bytes;
        for (int n = length(random_); n > 0;) {
            const char c = static_cast<char>(byte(random_));
            if (c == '$' || c == '\r' || c == '\n')
                continue;
            bytes += c;
            --n;
        }
        return bytes;
    }

    const Options& options_;
    Output& output_;
    std::mt19937 random_{20240630};  // fixed: the same noise every run
    bool first_ = true;
};

enum class Wait { Ready, Stopped, HangUp };

// Waits for the next burst moment: the next multiple of the interval on the computer's
// clock, plus the delay. Recomputed from the clock each time, so a clock that is set
// meanwhile moves the bursts with it. `boundary` holds the last burst's multiple, if any,
// and receives the new one.
Wait waitForBurst(const Options& options, std::optional<steady_clock::time_point> hangUpAt,
                  std::optional<UtcMillis>& boundary)
{
    const UtcMillis now = floor<Millis>(system_clock::now());
    if (options.interval == Millis(0)) {
        boundary = now;
    } else {
        const auto sinceEpoch = (now - options.delay).time_since_epoch();
        const UtcMillis next((sinceEpoch / options.interval + 1) * options.interval);
        // A wake-up a hair early must not send the same second twice.
        boundary = next == boundary ? next + options.interval : next;
        Millis wait = *boundary + options.delay - now;
        if (hangUpAt)
            wait = std::min(wait, ceil<Millis>(*hangUpAt - steady_clock::now()));
        if (!pauseFor(wait))
            return Wait::Stopped;
    }
    if (hangUpAt && steady_clock::now() >= *hangUpAt)
        return Wait::HangUp;
    return stopRequested() ? Wait::Stopped : Wait::Ready;
}

}  // namespace

RunEnd runSimulation(const Options& options, const std::vector<Burst>& log, Output& output)
{
    std::optional<steady_clock::time_point> hangUpAt;
    if (options.hangup)
        hangUpAt = steady_clock::now() + *options.hangup;
    const BurstFaults faults{options.wholeSeconds, options.statusVoid, options.rollover};
    LineSender sender(options, output);
    std::optional<UtcMillis> boundary;

    for (long sent = 0; !options.count || sent < *options.count; ++sent) {
        if (!log.empty() && !options.loop && static_cast<std::size_t>(sent) >= log.size())
            return RunEnd::Done;

        switch (waitForBurst(options, hangUpAt, boundary)) {
        case Wait::Stopped:
            return RunEnd::Stopped;
        case Wait::HangUp:
            output.hangUp();
            return RunEnd::HungUp;
        case Wait::Ready:
            break;
        }

        const Burst burst = !log.empty() ? log[static_cast<std::size_t>(sent) % log.size()]
                          : receiverBurst(options.start ? *options.start + seconds(sent)
                                                        : *boundary + options.offset,
                                          faults);
        for (const std::string& sentence : burst) {
            if (!sender.sendLine(sentence))
                return RunEnd::Stopped;
        }
    }
    return RunEnd::Done;
}

}  // namespace gps_sim
