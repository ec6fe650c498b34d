/*
 * Drives the Qt event loop for tests and creates a core application the first time one is needed.
 */
#include "tests/support/pty_event_loop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace testsupport {

void ensureQtApplication()
{
    if (QCoreApplication::instance())
        return;
    // These are static because the application keeps argc and argv for its whole life, and the
    // application itself is kept until the program ends.
    static int argc = 1;
    static char name[] = "solvane-test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* application = new QCoreApplication(argc, argv);
    (void)application;
}

bool runEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    ensureQtApplication();
    // The tick wakes the loop to look at done() again; tests only.
    QTimer tick;
    // WaitForMoreEvents blocks until an event comes. The 5 ms timer makes one come, so done() and
    // the timeout are checked at least that often.
    tick.start(5);
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() >= timeout.count())
            return done();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void runEventsFor(std::chrono::milliseconds duration)
{
    ensureQtApplication();
    QElapsedTimer clock;
    clock.start();
    runEventsUntil([&] { return clock.elapsed() >= duration.count(); }, duration + std::chrono::seconds(1));
}

}  // namespace testsupport
