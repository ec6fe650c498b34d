#pragma once

#include "platform/ui/serial_watch.h"

namespace platform {

// The serial watch on Qt's event loop: a QSocketNotifier on the line's descriptor, so a
// line is handled as soon as its bytes arrive, whatever else the window does. Create, use
// and destroy on the UI thread; a Qt application object must exist while lines are watched.
class QtSerialWatch : public SerialWatch {
protected:
    std::unique_ptr<Readiness> readiness(const SerialLine& line, std::function<void()> ready) override;
};

}  // namespace platform
