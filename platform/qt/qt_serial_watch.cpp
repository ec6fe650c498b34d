/*
 * Supplies the Qt readiness source that SerialWatch asks for: one read-mode QSocketNotifier per
 * watched line, whose firing calls `ready` and which SerialWatch pauses and resumes through
 * setEnabled.
 */
#include "platform/qt/qt_serial_watch.h"

#include <QSocketNotifier>

#include <utility>

#include "platform/os/serial_line.h"
#include "platform/os/serial_waitable_linux.h"

namespace platform {

namespace {

class SocketReadiness : public SerialWatch::Readiness {
public:
    SocketReadiness(int descriptor, std::function<void()> ready) : notifier_(descriptor, QSocketNotifier::Read)
    {
        QObject::connect(&notifier_, &QSocketNotifier::activated, std::move(ready));
    }

    void setEnabled(bool enabled) override { notifier_.setEnabled(enabled); }

private:
    // Held by value, so destroying the readiness destroys the notifier and its connection to
    // `ready`.
    QSocketNotifier notifier_;
};

}  // namespace

std::unique_ptr<SerialWatch::Readiness> QtSerialWatch::readiness(const SerialLine& line, std::function<void()> ready)
{
    return std::make_unique<SocketReadiness>(line.waitable().descriptor, std::move(ready));
}

}  // namespace platform
