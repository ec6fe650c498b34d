// Throughput: a continuous stream of receiver bursts, every RMC line a trigger, so that each
// burst the subject gets through shows as one clock call (gpsd: one report).
//
// The subjects run side by side, each on its own pseudo-terminal, and the stream goes to one
// at a time in turns (three turns each, a third of the time each), so that a change in what
// else the machine does over the minutes of the run falls on all of them alike; a silent
// subject wakes for nothing. CPU time is counted over each subject's own turns.

#include <algorithm>
#include <iostream>
#include <memory>
#include <thread>

#include "bench/figures.h"
#include "bench/nmea_bursts.h"
#include "bench/paced_pty.h"
#include "bench/session.h"

namespace bench {

namespace {

using namespace std::chrono_literals;

constexpr int kTurns = 3;

struct Subject {
    PacedPty pty;
    std::unique_ptr<Session> session;
    ThroughputResult result;
    std::size_t nextTrigger = 0;
    double busySeconds = 0;  // from each turn's first byte to its last byte or response
};

// One turn of the stream to one subject, added to its result.
void streamTurn(Subject& subject, const ThroughputOptions& options)
{
    Session& session = *subject.session;
    ThroughputResult& result = subject.result;
    // Bytes go in every millisecond, as a USB serial adapter delivers them.
    const Pace pace{options.baud, 1'000'000};
    const double turnSeconds = options.seconds / kTurns;

    std::int64_t lastResponseNs = 0;
    std::size_t handled = 0;
    std::size_t sent = 0;
    const auto cpuBefore = cpuSeconds(session.pid());
    const std::int64_t start = monotonicNow();
    const std::int64_t end = start + static_cast<std::int64_t>(turnSeconds * 1e9);
    std::int64_t due = start;
    std::int64_t nextLook = start;
    std::int64_t lastByteNs = start;
    while (due < end) {
        const std::string burst = receiverBurst(session.trigger(subject.nextTrigger++));
        const auto written = subject.pty.write(burst, pace, {burst.size() - 1}, due);
        due = written.endDueNs;
        lastByteNs = written.marks[0];
        ++sent;
        result.maxLateMs = std::max(result.maxLateMs, static_cast<double>(written.lateNs) / 1e6);
        const std::int64_t now = monotonicNow();
        if (now >= nextLook) {
            handled += session.takeResponses(lastResponseNs);
            // The first half lets the subject settle; a growing backlog shows in the second.
            if (now - start > (end - start) / 2)
                result.maxWaitingBytes = std::max(result.maxWaitingBytes, subject.pty.waiting());
            nextLook = now + 100'000'000;
        }
    }
    result.endWaitingBytes = std::max(result.endWaitingBytes, subject.pty.waiting());
    result.seconds += static_cast<double>(lastByteNs - start) / 1e9;

    // Let it finish what was sent, then count. What a window still has to paint after the
    // last line (a display frame's texts) belongs to this turn too.
    const std::int64_t giveUp = monotonicNow() + 5'000'000'000;
    while (handled < sent && monotonicNow() < giveUp) {
        std::this_thread::sleep_for(20ms);
        handled += session.takeResponses(lastResponseNs);
    }
    std::this_thread::sleep_for(100ms);
    handled += session.takeResponses(lastResponseNs);
    if (const auto cpuAfter = cpuSeconds(session.pid()); cpuBefore && cpuAfter)
        result.cpuSeconds += *cpuAfter - *cpuBefore;

    result.linesSent += sent * kLinesPerBurst;
    result.triggersSent += sent;
    result.triggersHandled += handled;
    result.catchUpMs = std::max(result.catchUpMs, static_cast<double>(lastResponseNs - lastByteNs) / 1e6);
    subject.busySeconds += static_cast<double>(std::max(lastResponseNs, lastByteNs) - start) / 1e9;
}

}  // namespace

std::vector<ThroughputResult> measureThroughput(VirtualDisplay& display, const ThroughputOptions& options)
{
    std::vector<std::unique_ptr<Subject>> subjects;
    for (const char* name : {"solvane", "solvane-nl", kPeerName}) {
        std::cerr << "throughput: starting " << name << "\n";
        auto subject = std::make_unique<Subject>();
        subject->session = Session::start(name, display, subject->pty, options.baud);
        subject->result.subject = name;
        subject->result.catchUpMs = -1e9;
        subjects.push_back(std::move(subject));
    }
    for (int turn = 1; turn <= kTurns; ++turn)
        for (auto& subject : subjects) {
            std::cerr << "throughput: " << subject->result.subject << ", turn " << turn << " of " << kTurns << "\n";
            streamTurn(*subject, options);
        }

    std::vector<ThroughputResult> results;
    for (auto& subject : subjects) {
        ThroughputResult& result = subject->result;
        result.linesPerSecond = static_cast<double>(result.triggersHandled * kLinesPerBurst) / subject->busySeconds;
        result.memory = memoryOf(subject->session->pid());
        results.push_back(result);
    }
    return results;
}

}  // namespace bench
