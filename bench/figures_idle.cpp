// Idle: wake-ups of the subject while its port is open and silent, then its CPU time while
// one receiver burst a second arrives.

#include <algorithm>
#include <iostream>
#include <thread>

#include "bench/figures.h"
#include "bench/nmea_bursts.h"
#include "bench/paced_pty.h"
#include "bench/session.h"

namespace bench {

namespace {

using namespace std::chrono_literals;

// Sentences of the middle of an hour: nothing triggers.
UtcSeconds quietStamp(std::size_t second)
{
    return englishTrigger(0) - std::chrono::minutes{30} + std::chrono::seconds{second};
}

void sleepSeconds(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

IdleResult measureOne(const std::string& subject, VirtualDisplay& display, const IdleOptions& options)
{
    PacedPty pty;
    const auto session = Session::start(subject, display, pty, options.baud);
    const pid_t pid = session->pid();
    const Pace pace{options.baud, 1'000'000};

    IdleResult result;
    result.subject = subject;
    // A few bursts first, so the silence follows received data as it would in use, then time
    // for what they started (repaints, the data lamp's hold) to end.
    for (std::size_t second = 0; second < 3; ++second) {
        pty.write(receiverBurst(quietStamp(second)), pace);
        std::this_thread::sleep_for(300ms);
    }
    sleepSeconds(2);

    auto before = threadSwitches(pid);
    std::int64_t from = monotonicNow();
    sleepSeconds(options.silentSeconds);
    auto after = threadSwitches(pid);
    std::int64_t to = monotonicNow();
    WakeUps silent = wakeUpsBetween(before, after);
    result.silentSeconds = static_cast<double>(to - from) / 1e9;
    result.silentWakeUpsPerSecond = static_cast<double>(silent.total) / result.silentSeconds;
    result.silentByThread = silent.byThread;

    // One burst at the start of every second.
    before = threadSwitches(pid);
    const auto cpuBefore = cpuSeconds(pid);
    from = monotonicNow();
    const auto bursts = static_cast<std::size_t>(options.burstSeconds);
    for (std::size_t second = 0; second < bursts; ++second) {
        pty.write(receiverBurst(quietStamp(10 + second)), pace, {}, from + static_cast<std::int64_t>(second) * 1'000'000'000);
    }
    const std::int64_t end = from + static_cast<std::int64_t>(bursts) * 1'000'000'000;
    std::this_thread::sleep_for(std::chrono::nanoseconds(std::max<std::int64_t>(0, end - monotonicNow())));
    const auto cpuAfter = cpuSeconds(pid);
    after = threadSwitches(pid);
    to = monotonicNow();
    result.burstSeconds = static_cast<double>(to - from) / 1e9;
    if (cpuBefore && cpuAfter)
        result.burstCpuPercent = 100 * (*cpuAfter - *cpuBefore) / result.burstSeconds;
    result.burstWakeUpsPerSecond = static_cast<double>(wakeUpsBetween(before, after).total) / result.burstSeconds;
    return result;
}

}  // namespace

std::vector<IdleResult> measureIdle(VirtualDisplay& display, const IdleOptions& options)
{
    std::vector<IdleResult> results;
    for (const char* subject : {"solvane", "solvane-nl", kPeerName}) {
        std::cerr << "idle: " << subject << "\n";
        results.push_back(measureOne(subject, display, options));
    }
    return results;
}

}  // namespace bench
