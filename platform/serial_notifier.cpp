#include "platform/serial_notifier.h"

#include <QSocketNotifier>

namespace platform {

SerialNotifier::SerialNotifier(int descriptor, std::function<void()> onReadable)
    : notifier_(std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read)),
      onReadable_(std::move(onReadable))
{
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { activated(); });
}

SerialNotifier::~SerialNotifier()
{
    *alive_ = false;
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
    const std::shared_ptr<bool> alive = alive_;
    running_ = true;
    const std::function<void()> callback = onReadable_;  // the callback may destroy this
    callback();
    if (!*alive)
        return;
    running_ = false;
    if (!stopped_ && !notifier_->isEnabled())
        notifier_->setEnabled(true);
}

}  // namespace platform
