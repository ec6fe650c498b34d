#pragma once

#include <chrono>
#include <functional>

namespace testsupport {

// Makes sure the test program has a Qt application object (a QCoreApplication when it has
// none yet), which the serial components need for their event-driven reading.
void ensureQtApplication();

// Runs the Qt event loop until done() holds or the timeout passes; returns done().
bool runEventsUntil(const std::function<bool()>& done,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Runs the Qt event loop for the given time.
void runEventsFor(std::chrono::milliseconds duration);

}  // namespace testsupport
