#include "bench/session.h"

#include <stdexcept>
#include <thread>

#include "bench/gpsd_peer.h"
#include "bench/subjects.h"

namespace bench {

namespace {

using namespace std::chrono_literals;

class EditionSession : public Session {
public:
    EditionSession(Edition edition, VirtualDisplay& display, PacedPty& pty, std::uint32_t baud)
        : run_(edition, display, pty.slavePath(), baud)
    {
        if (!run_.waitShown() || !run_.openPort())
            throw std::runtime_error(std::string(editionName(edition)) + " did not open its port:\n" + run_.output());
        // The program throws away what waits in the line just after opening it.
        std::this_thread::sleep_for(200ms);
    }

    pid_t pid() const override { return run_.pid(); }

    UtcSeconds trigger(std::size_t index) const override
    {
        return run_.edition() == Edition::English ? englishTrigger(index) : dutchTrigger(index);
    }

    bool closesOnNextSentence() const override { return run_.edition() == Edition::Dutch; }

    std::optional<std::int64_t> waitResponse(std::size_t index, std::chrono::milliseconds timeout) override
    {
        // Both editions set the clock one second after the trigger's stamp (zone UTC, Local).
        const std::int64_t expected = (trigger(index) + std::chrono::seconds{1}).time_since_epoch().count();
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            while (!pending_.empty()) {
                const ClockCall call = pending_.front();
                pending_.erase(pending_.begin());
                if (call.utc == expected)
                    return call.monotonicNs;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return std::nullopt;
            pending_ = run_.calls().take(left);
        }
    }

    std::size_t takeResponses(std::int64_t& lastNs) override
    {
        const auto calls = run_.calls().takeNow();
        for (const ClockCall& call : calls)
            lastNs = call.monotonicNs;
        return calls.size();
    }

    std::string output() const override { return run_.output(); }

private:
    EditionRun run_;
    std::vector<ClockCall> pending_;
};

class PeerSession : public Session {
public:
    explicit PeerSession(PacedPty& pty) : peer_(pty.slavePath())
    {
        if (!peer_.connect())
            throw std::runtime_error("gpsd did not answer:\n" + peer_.output());
        std::this_thread::sleep_for(200ms);
    }

    pid_t pid() const override { return peer_.pid(); }

    // The English edition's stream: gpsd is fed the same sentences.
    UtcSeconds trigger(std::size_t index) const override { return englishTrigger(index); }

    std::optional<std::int64_t> waitResponse(std::size_t index, std::chrono::milliseconds timeout) override
    {
        const std::string expected = reportTime(trigger(index));
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            const auto report = peer_.nextReport(std::max(left, 0ms));
            if (!report)
                return std::nullopt;
            if (report->time == expected)
                return report->receivedNs;
        }
    }

    std::size_t takeResponses(std::int64_t& lastNs) override
    {
        std::size_t count = 0;
        while (const auto report = peer_.nextReport(0ms)) {
            lastNs = report->receivedNs;
            ++count;
        }
        return count;
    }

    std::string output() const override { return peer_.output(); }

private:
    GpsdPeer peer_;
};

}  // namespace

std::unique_ptr<Session> Session::start(const std::string& subject, VirtualDisplay& display, PacedPty& pty,
                                        std::uint32_t baud)
{
    if (subject == "solvane")
        return std::make_unique<EditionSession>(Edition::English, display, pty, baud);
    if (subject == "solvane-nl")
        return std::make_unique<EditionSession>(Edition::Dutch, display, pty, baud);
    if (subject == "gpsd")
        return std::make_unique<PeerSession>(pty);
    throw std::runtime_error("unknown subject " + subject);
}

}  // namespace bench
