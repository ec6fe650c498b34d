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
    const std::shared_ptr<bool> alive = alive_;
    notifier_->setEnabled(false);
    const std::function<void()> callback = onReadable_;  // the callback may destroy this
    callback();
    if (*alive && !stopped_)
        notifier_->setEnabled(true);
}

}  // namespace platform
