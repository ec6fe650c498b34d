// Idle: wake-ups of the subjects while their ports are open and silent, then their CPU time
// while one receiver burst a second arrives.

#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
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

struct Subject {
    PacedPty pty;
    std::unique_ptr<Session> session;
    IdleResult result;
};

}  // namespace

// The subjects run side by side, each on its own pseudo-terminal, and are measured over the
// same seconds, so that what else the machine does then falls on all of them alike.
std::vector<IdleResult> measureIdle(VirtualDisplay& display, const IdleOptions& options)
{
    std::vector<std::unique_ptr<Subject>> subjects;
    for (const char* name : {"solvane", "solvane-nl", kPeerName}) {
        std::cerr << "idle: starting " << name << "\n";
        auto subject = std::make_unique<Subject>();
        subject->session = Session::start(name, display, subject->pty, options.baud);
        subject->result.subject = name;
        subjects.push_back(std::move(subject));
    }
    const Pace pace{options.baud, 1'000'000};

    // A few bursts first, so the silence follows received data as it would in use, then time
    // for what they started (repaints, the data lamp's hold) to end.
    for (std::size_t second = 0; second < 3; ++second) {
        for (auto& subject : subjects)
            subject->pty.write(receiverBurst(quietStamp(second)), pace);
        std::this_thread::sleep_for(300ms);
    }
    sleepSeconds(2);

    std::cerr << "idle: silence\n";
    std::vector<std::map<pid_t, ThreadSwitches>> before;
    for (auto& subject : subjects)
        before.push_back(threadSwitches(subject->session->pid()));
    std::int64_t from = monotonicNow();
    sleepSeconds(options.silentSeconds);
    std::int64_t to = monotonicNow();
    for (std::size_t i = 0; i < subjects.size(); ++i) {
        IdleResult& result = subjects[i]->result;
        const WakeUps silent = wakeUpsBetween(before[i], threadSwitches(subjects[i]->session->pid()));
        result.silentSeconds = static_cast<double>(to - from) / 1e9;
        result.silentWakeUpsPerSecond = static_cast<double>(silent.total) / result.silentSeconds;
        result.silentByThread = silent.byThread;
    }

    // One burst a second to each, a third of a second apart from one subject to the next,
    // each written by a thread of its own (a burst takes longer than that on the wire).
    std::cerr << "idle: one burst a second\n";
    before.clear();
    std::vector<std::optional<double>> cpuBefore;
    for (auto& subject : subjects) {
        before.push_back(threadSwitches(subject->session->pid()));
        cpuBefore.push_back(cpuSeconds(subject->session->pid()));
    }
    from = monotonicNow();
    const auto bursts = static_cast<std::size_t>(options.burstSeconds);
    std::vector<std::thread> writers;
    for (std::size_t i = 0; i < subjects.size(); ++i)
        writers.emplace_back([&, i] {
            const std::int64_t offset = static_cast<std::int64_t>(i) * 1'000'000'000 / static_cast<std::int64_t>(subjects.size());
            for (std::size_t second = 0; second < bursts; ++second)
                subjects[i]->pty.write(receiverBurst(quietStamp(10 + second)), pace, {},
                                       from + offset + static_cast<std::int64_t>(second) * 1'000'000'000);
        });
    for (auto& writer : writers)
        writer.join();
    const std::int64_t end = from + static_cast<std::int64_t>(bursts) * 1'000'000'000;
    std::this_thread::sleep_for(std::chrono::nanoseconds(std::max<std::int64_t>(0, end - monotonicNow())));
    to = monotonicNow();

    std::vector<IdleResult> results;
    for (std::size_t i = 0; i < subjects.size(); ++i) {
        IdleResult& result = subjects[i]->result;
        const pid_t pid = subjects[i]->session->pid();
        const auto cpuAfter = cpuSeconds(pid);
        result.burstSeconds = static_cast<double>(to - from) / 1e9;
        if (cpuBefore[i] && cpuAfter)
            result.burstCpuPercent = 100 * (*cpuAfter - *cpuBefore[i]) / result.burstSeconds;
        result.burstWakeUpsPerSecond = static_cast<double>(wakeUpsBetween(before[i], threadSwitches(pid)).total) / result.burstSeconds;
        results.push_back(result);
    }
    return results;
}

}  // namespace bench
