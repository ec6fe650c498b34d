#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace testsupport {

// Notices a reader opening the fifo at `path`, and lets it go on at once: a writer that does
// not wait may open a fifo only while a reader holds it open or waits in its open.
class FifoWatch {
public:
    explicit FifoWatch(std::string path)
        : thread_([this, path = std::move(path)](std::stop_token stop) {
              while (!stop.stop_requested()) {
                  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  if (fd >= 0) {
                      opened_ = true;
                      ::close(fd);  // the reader reads the end of the stream
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
          })
    {
    }

    bool opened() const { return opened_; }

private:
    std::atomic<bool> opened_{false};
    std::jthread thread_;
};

}  // namespace testsupport
