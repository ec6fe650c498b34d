#include "platform/ui/serial_watch.h"

#include <utility>

namespace platform {

std::unique_ptr<LineWatch> SerialWatch::watch(const SerialLine& line, std::function<void()> onReadable)
{
    std::unique_ptr<LineWatch> watch(new LineWatch(std::move(onReadable)));
    watch->readiness_ = readiness(line, [owner = watch.get()] { owner->ready(); });
    return watch;
}

LineWatch::LineWatch(std::function<void()> onReadable) : onReadable_(std::move(onReadable)) {}

LineWatch::~LineWatch() = default;

void LineWatch::ready()
{
    if (running_) {
        // A nested event loop inside the callback (a modal box) sees the bytes still waiting:
        // pause the watch until the callback has returned, or it would be called again at
        // once, and again.
        paused_ = true;
        readiness_->setEnabled(false);
        return;
    }
    // Ends the run when the callback returns or throws, so that the watch is never left
    // paused; the callback may have destroyed this.
    struct EndRun {
        LineWatch& watch;
        LifetimeToken::Witness self;
        ~EndRun()
        {
            if (!self.alive())
                return;
            watch.running_ = false;
            if (std::exchange(watch.paused_, false))
                watch.readiness_->setEnabled(true);
        }
    };
    const EndRun endRun{*this, lifetime_.witness()};
    running_ = true;
    const std::function<void()> callback = onReadable_;  // the callback may destroy this
    callback();
}

}  // namespace platform
