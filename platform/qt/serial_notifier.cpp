#include "platform/qt/serial_notifier.h"

#include <QSocketNotifier>

#include "platform/os/serial_line.h"
#include "platform/os/serial_waitable_linux.h"

namespace platform {

SerialNotifier::SerialNotifier(const SerialLine& line, std::function<void()> onReadable)
    : notifier_(std::make_unique<QSocketNotifier>(line.waitable().descriptor, QSocketNotifier::Read)),
      onReadable_(std::move(onReadable))
{
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { activated(); });
}

SerialNotifier::~SerialNotifier()
{
    stop();
}

void SerialNotifier::stop()
{
    stopped_ = true;
    if (notifier_)
        notifier_->setEnabled(false);
}

void SerialNotifier::activated()
{
    if (stopped_)
        return;
    if (running_) {
        // A nested event loop inside the callback (a modal box) sees the bytes still waiting:
        // pause the watch until the callback has returned, or it would be called again at
        // once, and again.
        notifier_->setEnabled(false);
        return;
    }
    // Ends the run when the callback returns or throws, so that the watch is never left
    // paused; the callback may have destroyed this.
    struct EndRun {
        SerialNotifier& notifier;
        LifetimeToken::Witness self;
        ~EndRun()
        {
            if (!self.alive())
                return;
            notifier.running_ = false;
            if (!notifier.stopped_ && !notifier.notifier_->isEnabled())
                notifier.notifier_->setEnabled(true);
        }
    };
    const EndRun endRun{*this, lifetime_.witness()};
    running_ = true;
    const std::function<void()> callback = onReadable_;
    callback();
}

}  // namespace platform
