#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <string>

class QSocketNotifier;

namespace help_viewer {

// The requests of the program that started the viewer, read from a descriptor (the viewer's
// standard input): each is a help file path followed by a NUL. A request longer than
// kMaxRequest is dropped whole, so a sender cannot grow the buffer without bound. The end of
// the stream (the owner closed its end, or ended in any way) is reported once. UI thread only.
class OwnerRequests : public QObject {
public:
    static constexpr std::size_t kMaxRequest = 64 * 1024;

    OwnerRequests(int descriptor, std::function<void(const std::string& helpFile)> request,
                  std::function<void()> ended);
    ~OwnerRequests() override;

    // Takes what the descriptor holds now; also called by the event loop when it is readable.
    void readAvailable();

private:
    int descriptor_;
    std::function<void(const std::string&)> request_;
    std::function<void()> ended_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::string pending_;
    bool dropping_ = false;
};

}  // namespace help_viewer
