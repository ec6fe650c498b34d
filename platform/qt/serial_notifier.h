#pragma once

#include <functional>
#include <memory>

#include "platform/ui/lifetime_token.h"

class QSocketNotifier;

namespace platform {

class SerialLine;

// Watches an open serial line on the UI thread's event loop and calls onReadable whenever
// bytes are waiting or the line has hung up: no timer, no thread. The callback must read (a
// hung-up line stays "readable"; the reader closes it and stops the notifier).
//
// onReadable is not entered again while it runs: should it run a nested event loop (a modal
// box), the watch pauses there and resumes when it returns. Otherwise the watch is left as
// it is, so a call costs no more than one turn of the event loop. The callback may stop or
// destroy this notifier. Create, use and destroy on the UI thread; a Qt application object
// must exist.
class SerialNotifier {
public:
    // `line` is open and stays open while the watch runs.
    SerialNotifier(const SerialLine& line, std::function<void()> onReadable);
    ~SerialNotifier();
    SerialNotifier(const SerialNotifier&) = delete;
    SerialNotifier& operator=(const SerialNotifier&) = delete;

    // Ends the watch for good; no further call follows, also not after a running one.
    void stop();

private:
    void activated();

    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void()> onReadable_;
    bool stopped_ = false;
    bool running_ = false;  // onReadable is running further up the stack
    LifetimeToken lifetime_;
};

}  // namespace platform
