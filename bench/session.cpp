#include "bench/session.h"

#include <filesystem>
#include <stdexcept>
#include <thread>

#include "bench/clock_calls.h"
#include "bench/figures.h"
#include "bench/gpsd_peer.h"
#include "bench/subjects.h"
#include "tests/support/child_process.h"

namespace bench {

namespace {

using namespace std::chrono_literals;

// The responses a subject writes into a record file (clock_calls.h): the editions' clock
// calls, the floor reader's notes.
class RecordedResponses {
public:
    explicit RecordedResponses(ClockCallLog& log) : log_(log) {}

    // The monotonic time of the first response for the UTC second `utc`; responses for other
    // seconds are passed over. Nothing when none comes within the timeout.
    std::optional<std::int64_t> wait(UtcSeconds utc, std::chrono::milliseconds timeout)
    {
        const std::int64_t expected = utc.time_since_epoch().count();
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
            pending_ = log_.take(left);
        }
    }

    // Every response recorded since the last look, without waiting; `lastNs` gets the time
    // of the last of them.
    std::size_t takeAll(std::int64_t& lastNs)
    {
        const auto calls = log_.takeNow();
        for (const ClockCall& call : calls)
            lastNs = call.monotonicNs;
        return calls.size();
    }

private:
    ClockCallLog& log_;
    std::vector<ClockCall> pending_;
};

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
        return responses_.wait(trigger(index) + std::chrono::seconds{1}, timeout);
    }

    std::size_t takeResponses(std::int64_t& lastNs) override { return responses_.takeAll(lastNs); }

    std::string output() const override { return run_.output(); }

private:
    EditionRun run_;
    RecordedResponses responses_{run_.calls()};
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

// The floor: the benchmark's own bare reader (floor_reader.h) on the pseudo-terminal, as a
// process of its own; its response is the moment it had read the RMC line's end.
class FloorSession : public Session {
public:
    explicit FloorSession(PacedPty& pty)
        : folder_("floor"),
          reader_({std::filesystem::read_symlink("/proc/self/exe").string(), "--floor-reader", pty.slavePath(),
                   folder_.path() + "/record"},
                  folder_.path() + "/output"),
          calls_(folder_.path() + "/record")
    {
        if (!testsupport::waitUntil([&] { return testsupport::holdsOpen(reader_.pid(), pty.slavePath()); }, 10s, 10ms))
            throw std::runtime_error("the floor reader did not open its port:\n" + reader_.output());
    }

    pid_t pid() const override { return reader_.pid(); }

    UtcSeconds trigger(std::size_t index) const override { return englishTrigger(index); }

    std::optional<std::int64_t> waitResponse(std::size_t index, std::chrono::milliseconds timeout) override
    {
        return responses_.wait(trigger(index), timeout);  // the reader notes the RMC line's own second
    }

    std::size_t takeResponses(std::int64_t& lastNs) override { return responses_.takeAll(lastNs); }

    std::string output() const override { return reader_.output(); }

private:
    ScratchFolder folder_;
    testsupport::ChildProcess reader_;
    ClockCallLog calls_;
    RecordedResponses responses_{calls_};
};

}  // namespace

std::unique_ptr<Session> Session::start(const std::string& subject, VirtualDisplay& display, PacedPty& pty,
                                        std::uint32_t baud)
{
    if (subject == "solvane")
        return std::make_unique<EditionSession>(Edition::English, display, pty, baud);
    if (subject == "solvane-nl")
        return std::make_unique<EditionSession>(Edition::Dutch, display, pty, baud);
    if (subject == kPeerName)
        return std::make_unique<PeerSession>(pty);
    if (subject == kFloorName)
        return std::make_unique<FloorSession>(pty);
    throw std::runtime_error("unknown subject " + subject);
}

}  // namespace bench
