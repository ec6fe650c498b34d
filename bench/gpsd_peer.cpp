/*
 * Runs gpsd under the clock harness on a given port and hands the benchmark its TPV reports with
 * the time each arrived. The constructor picks a free loopback TCP port and launches gpsd through
 * unshare with it. connect waits for the harness to see the start, then retries a TCP connect
 * until gpsd listens and sends a WATCH request. nextReport reads the stream, splits it into lines
 * and queues each TPV with its arrival time; received_ carries a partial line between reads and
 * reports_ holds reports read ahead of the caller. reportTime formats a UTC second as TPV "time"
 * text for comparison.
 */
#include "bench/gpsd_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "bench/stats.h"
#include "tests/support/clock_harness.h"

namespace bench {

namespace {

using namespace std::chrono_literals;

// A port on the loopback address that is free at this moment.
int freeLoopbackPort()
{
    // Binding to port 0 lets the kernel choose a port; getsockname reads back which one.
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (probe < 0 || ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("no free loopback port");
    ::close(probe);
    // sin_port is in network byte order.
    return ntohs(address.sin_port);
}

std::string gpsdProgram()
{
    for (const char* path : {"/usr/sbin/gpsd", "/usr/bin/gpsd"})
        if (std::filesystem::exists(path))
            return path;
    throw std::runtime_error("gpsd is not installed (bench/run installs it)");
}

// The text of a JSON string member `"key":"value"` in one report line.
std::string member(const std::string& line, const std::string& key)
{
    // For key "time" the line `{"time":"X"}` gives X; an absent key gives an empty string.
    const std::string start = "\"" + key + "\":\"";
    const auto at = line.find(start);
    if (at == std::string::npos)
        return {};
    const auto from = at + start.size();
    // With no closing quote, find gives npos and the text runs to the line's end.
    return line.substr(from, line.find('"', from) - from);
}

}  // namespace

GpsdPeer::GpsdPeer(const std::string& port) : folder_("gpsd")
{
    tcpPort_ = freeLoopbackPort();
    // gpsdProgram() throws here when neither path exists, before anything is launched.
    program_ = std::make_unique<testsupport::HarnessedProgram>(testsupport::HarnessLaunch{
        .program = "unshare",
        .arguments = {"--ipc", "--", gpsdProgram(), "-N", "-n", "-b", "-p", "-F", folder_.path() + "/gpsd.sock", "-S",
                      std::to_string(tcpPort_), port},
    });
}

GpsdPeer::~GpsdPeer()
{
    // The client goes before the program, so no connection is left to a stopped process.
    if (client_ >= 0)
        ::close(client_);
    program_->stop();
}

bool GpsdPeer::connect(std::chrono::milliseconds timeout)
{
    // One deadline covers both the start wait and the connect retries, so the retries get only
    // what time the start wait left.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    if (!program_->waitUntilStarted(timeout))
        return false;
    while (std::chrono::steady_clock::now() < deadline) {
        // A fresh socket each try; one whose connect failed is closed below.
        client_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(tcpPort_));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(client_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            const int on = 1;
            ::setsockopt(client_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            // The WATCH command with json asks gpsd to stream JSON reports to this client. True
            // only when the whole command went in one send; MSG_NOSIGNAL makes a closed peer an
            // error instead of SIGPIPE.
            const std::string watch = "?WATCH={\"enable\":true,\"json\":true};\n";
            return ::send(client_, watch.data(), watch.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(watch.size());
        }
        ::close(client_);
        client_ = -1;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

std::optional<GpsdPeer::Report> GpsdPeer::nextReport(std::chrono::milliseconds timeout)
{
    const std::int64_t deadline = monotonicNow() + timeout.count() * 1'000'000;
    // Reports queued by an earlier read are returned without reading again.
    while (reports_.empty()) {
        if (client_ < 0)
            return std::nullopt;
        const std::int64_t left = std::max<std::int64_t>(0, deadline - monotonicNow());
        pollfd readable{client_, POLLIN, 0};
        // The time left is rounded up to whole milliseconds so poll does not return before the
        // deadline, e.g. 1.5 ms waits 2. A poll error or timeout gives up only once the deadline
        // has passed.
        if (::poll(&readable, 1, static_cast<int>((left + 999'999) / 1'000'000)) <= 0) {
            if (monotonicNow() >= deadline)
                return std::nullopt;
            continue;
        }
        char buffer[16384];
        const ssize_t n = ::recv(client_, buffer, sizeof buffer, 0);
        // 0 means gpsd closed the connection; either way no report is returned.
        if (n <= 0)
            return std::nullopt;
        // Every report completed by this read arrived now.
        const std::int64_t arrived = monotonicNow();
        // A line may span reads; its unfinished tail stays in received_ for the next one.
        received_.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = received_.find('\n')) != std::string::npos;) {
            const std::string line = received_.substr(0, end);
            received_.erase(0, end + 1);
            // Only TPV lines with a non-empty time are kept; other classes and TPVs without a time
            // are dropped.
            if (line.find("\"class\":\"TPV\"") != std::string::npos && !member(line, "time").empty())
                reports_.push_back({member(line, "time"), arrived});
        }
    }
    // Reports leave in the order they arrived.
    Report report = reports_.front();
    reports_.pop_front();
    return report;
}

pid_t GpsdPeer::pid() const
{
    // -1 when the harness has no process id.
    return program_->programPid().value_or(-1);
}

std::string GpsdPeer::output() const
{
    return program_->output();
}

std::string reportTime(std::chrono::sys_seconds utc)
{
    using namespace std::chrono;
    // Splits the second into its day and the time within that day, e.g. 3599 s after midnight
    // gives "T00:59:59.000Z".
    const auto day = floor<days>(utc);
    const year_month_day date{day};
    const hh_mm_ss time{utc - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.000Z", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

}  // namespace bench
