// Throughput: a continuous stream of receiver bursts, every RMC line a trigger, so that each
// burst the subject gets through shows as one clock call (gpsd: one report).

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

ThroughputResult measureOne(const std::string& subject, VirtualDisplay& display, const ThroughputOptions& options)
{
    PacedPty pty;
    const auto session = Session::start(subject, display, pty, options.baud);
    // Bytes go in every millisecond, as a USB serial adapter delivers them.
    const Pace pace{options.baud, 1'000'000};

    ThroughputResult result;
    result.subject = subject;
    std::int64_t lastResponseNs = 0;
    const auto cpuBefore = cpuSeconds(session->pid());
    const std::int64_t start = monotonicNow();
    const std::int64_t end = start + static_cast<std::int64_t>(options.seconds * 1e9);
    std::int64_t due = start;
    std::int64_t nextLook = start;
    std::int64_t lastByteNs = start;
    for (std::size_t index = 0; due < end; ++index) {
        const std::string burst = receiverBurst(session->trigger(index));
        const auto written = pty.write(burst, pace, {burst.size() - 1}, due);
        due = written.endDueNs;
        lastByteNs = written.marks[0];
        result.linesSent += kLinesPerBurst;
        ++result.triggersSent;
        result.maxLateMs = std::max(result.maxLateMs, static_cast<double>(written.lateNs) / 1e6);
        const std::int64_t now = monotonicNow();
        if (now >= nextLook) {
            result.triggersHandled += session->takeResponses(lastResponseNs);
            // The first half lets the subject settle; a growing backlog shows in the second.
            if (now - start > (end - start) / 2)
                result.maxWaitingBytes = std::max(result.maxWaitingBytes, pty.waiting());
            nextLook = now + 100'000'000;
        }
    }
    result.endWaitingBytes = pty.waiting();
    result.seconds = static_cast<double>(lastByteNs - start) / 1e9;

    // Let it finish what was sent, then count.
    const std::int64_t giveUp = monotonicNow() + 5'000'000'000;
    while (result.triggersHandled < result.triggersSent && monotonicNow() < giveUp) {
        std::this_thread::sleep_for(20ms);
        result.triggersHandled += session->takeResponses(lastResponseNs);
    }
    result.catchUpMs = static_cast<double>(lastResponseNs - lastByteNs) / 1e6;
    const double busySeconds = static_cast<double>(std::max(lastResponseNs, lastByteNs) - start) / 1e9;
    result.linesPerSecond = static_cast<double>(result.triggersHandled * kLinesPerBurst) / busySeconds;
    result.memory = memoryOf(session->pid());
    if (const auto cpuAfter = cpuSeconds(session->pid()); cpuBefore && cpuAfter)
        result.cpuSeconds = *cpuAfter - *cpuBefore;
    return result;
}

}  // namespace

std::vector<ThroughputResult> measureThroughput(VirtualDisplay& display, const ThroughputOptions& options)
{
    std::vector<ThroughputResult> results;
    for (const char* subject : {"solvane", "solvane-nl", kPeerName}) {
        std::cerr << "throughput: " << subject << "\n";
        results.push_back(measureOne(subject, display, options));
    }
    return results;
}

}  // namespace bench
