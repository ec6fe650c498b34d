#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

namespace bench {

// The system log a desktop has, for a subject's namespace: a datagram socket bound at `path`
// that the clock harness makes the program's /dev/log, drained by a thread of its own as the
// system's log daemon would drain it. Without one, every line the program logs costs it a
// failed connection to a log that is not there, and a log that is not drained would block
// it. The lines are counted and dropped.
class SystemLog {
public:
    explicit SystemLog(std::string path);
    ~SystemLog();
    SystemLog(const SystemLog&) = delete;
    SystemLog& operator=(const SystemLog&) = delete;

    const std::string& path() const { return path_; }
    std::size_t lines() const { return lines_.load(); }

private:
    void drain();

    std::string path_;
    int socket_ = -1;
    int stop_ = -1;  // an eventfd that ends the drain
    std::atomic<std::size_t> lines_{0};
    std::thread drainer_;
};

}  // namespace bench
