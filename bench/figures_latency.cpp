// Sentence to clock: how long after the last byte of a trigger sentence each subject
// responds, at several rates. The subjects run side by side, each on its own
// pseudo-terminal, and take turns sample by sample, so that whatever else the machine does
// meanwhile falls on all of them alike.

#include <iostream>
#include <memory>
#include <random>
#include <thread>

#include "bench/figures.h"
#include "bench/nmea_bursts.h"
#include "bench/paced_pty.h"
#include "bench/session.h"

namespace bench {

namespace {

using namespace std::chrono_literals;

double millisecondsBetween(std::int64_t fromNs, std::int64_t toNs)
{
    return static_cast<double>(toNs - fromNs) / 1e6;
}

struct Contender {
    std::string subject;
    std::unique_ptr<PacedPty> pty;
    std::unique_ptr<Session> session;
    std::vector<double> fromRmcEnd;
    std::vector<double> fromPacketEnd;
    std::size_t missing = 0;
};

// Sends sample `index` to one subject and notes how long its response took.
void takeSample(Contender& contender, std::size_t index, std::uint32_t baud, bool counted)
{
    Session& session = *contender.session;
    // A fix sentence, then the trigger; the Dutch edition also needs the start of the
    // sentence after it, which closes its packet.
    const UtcSeconds stamp = session.trigger(index);
    const std::string head = gga(stamp);
    const std::string trigger = rmc(stamp);
    std::string burst = head + trigger;
    std::vector<std::size_t> marks = {burst.size() - 1};
    if (session.closesOnNextSentence()) {
        burst += gsa();
        marks.push_back(head.size() + trigger.size() + 1);  // the "G" of "$G"
    }
    // Each byte at its own time: the reader sees the line arrive as from the wire.
    const auto written = contender.pty->write(burst, Pace{baud, 0}, marks);
    const auto response = session.waitResponse(index, 2s);
    if (!counted)
        return;
    if (!response) {
        ++contender.missing;
        return;
    }
    contender.fromRmcEnd.push_back(millisecondsBetween(written.marks[0], *response));
    if (marks.size() > 1)
        contender.fromPacketEnd.push_back(millisecondsBetween(written.marks[1], *response));
}

std::vector<LatencyResult> measureAtRate(VirtualDisplay& display, std::uint32_t baud, const LatencyOptions& options)
{
    std::vector<Contender> contenders;
    for (const char* subject : {"solvane", "solvane-nl", kPeerName, kFloorName}) {
        Contender contender{subject, std::make_unique<PacedPty>(), nullptr, {}, {}, 0};
        contender.session = Session::start(subject, display, *contender.pty, baud);
        contenders.push_back(std::move(contender));
    }
    std::mt19937 random(baud);
    std::uniform_int_distribution<int> pause(10, 30);
    for (std::size_t index = 0; index < options.warmUp + options.samples; ++index)
        for (std::size_t turn = 0; turn < contenders.size(); ++turn) {
            // Each sample starts with another subject, so none always follows the same one.
            takeSample(contenders[(index + turn) % contenders.size()], index, baud, index >= options.warmUp);
            std::this_thread::sleep_for(std::chrono::milliseconds{pause(random)});
        }

    std::vector<LatencyResult> results;
    for (Contender& contender : contenders)
        results.push_back({contender.subject, baud, summarize(contender.fromRmcEnd),
                           summarize(contender.fromPacketEnd), contender.missing});
    return results;
}

}  // namespace

std::vector<LatencyResult> measureLatency(VirtualDisplay& display, const LatencyOptions& options)
{
    std::vector<LatencyResult> results;
    for (const std::uint32_t baud : options.bauds) {
        std::cerr << "latency at " << baud << " baud\n";
        for (LatencyResult& result : measureAtRate(display, baud, options))
            results.push_back(std::move(result));
    }
    return results;
}

}  // namespace bench
