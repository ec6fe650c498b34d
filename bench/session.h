#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "bench/nmea_bursts.h"
#include "bench/paced_pty.h"
#include "bench/virtual_display.h"

namespace bench {

// A subject ("solvane", "solvane-nl" or "gpsd") started on the benchmark's pseudo-terminal
// and ready for data: its window shown and its port open, or gpsd watched by a client. What
// it answers a trigger sentence with is its response: the edition's clock call, gpsd's
// report.
class Session {
public:
    // Throws std::runtime_error, with the subject's output, when it does not get ready.
    static std::unique_ptr<Session> start(const std::string& subject, VirtualDisplay& display, PacedPty& pty,
                                          std::uint32_t baud);
    virtual ~Session() = default;

    virtual pid_t pid() const = 0;

    // The stamp of sample `index`'s trigger sentence for this subject (nmea_bursts.h).
    virtual UtcSeconds trigger(std::size_t index) const = 0;

    // Whether the subject hands a sentence on only when the next sentence's "$G" has come
    // (the Dutch edition's packets).
    virtual bool closesOnNextSentence() const { return false; }

    // The monotonic time of the response to sample `index`; responses to earlier samples are
    // passed over. Nothing when none comes within the timeout.
    virtual std::optional<std::int64_t> waitResponse(std::size_t index, std::chrono::milliseconds timeout) = 0;

    // Responses that came since the last call, without waiting; `lastNs` gets the time of
    // the last of them.
    virtual std::size_t takeResponses(std::int64_t& lastNs) = 0;

    virtual std::string output() const = 0;
};

}  // namespace bench
