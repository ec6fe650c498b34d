#include "platform/qt/first_activation.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace platform {
namespace {

// Watches one window's events until its first activation, then hands the handler to the
// event loop and removes itself.
class FirstActivationWatcher : public QObject {
public:
    FirstActivationWatcher(QWidget& window, std::function<void()> handler)
        : QObject(&window), window_(&window), handler_(std::move(handler))
    {
        window.installEventFilter(this);
        // Installed after the window became active: that activation counts as the first.
        if (window.isActiveWindow())
            fire();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::WindowActivate)
            fire();
        return false;
    }

private:
    void fire()
    {
        if (fired_)
            return;
        fired_ = true;
        window_->removeEventFilter(this);
        // Queued with the window as context: a modal box that the handler opens must not run
        // inside the delivery of the activation, and a window destroyed in the meantime takes
        // the pending call with it.
        QTimer::singleShot(0, window_, std::move(handler_));
        deleteLater();
    }

    QPointer<QWidget> window_;
    std::function<void()> handler_;
    bool fired_ = false;
};

}  // namespace

void runOnFirstActivation(QWidget& window, std::function<void()> handler)
{
    new FirstActivationWatcher(window, std::move(handler));
}

}  // namespace platform
