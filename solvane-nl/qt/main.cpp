// solvane-nl: sets the computer's clock from a GPS receiver on a serial port (Dutch edition).

#include <QLocale>

#include "platform/qt/application.h"
#include "platform/os/port_names.h"
#include "platform/os/real_clock_log.h"
#include "platform/os/real_local_time.h"
#include "platform/os/real_system_clock.h"
#include "platform/qt/locale_separators.h"
#include "solvane-nl/qt/main_window.h"

int main(int argc, char** argv)
{
    platform::Application app(argc, argv);
    const auto clock = platform::makeSystemClock();
    const auto clockLog = platform::makeClockLog();  // every setting, one line in the system's log
    const auto localTime = platform::makeLocalTimeSource();
    solvane_nl::MainWindow window(app, *clock, *clockLog, *localTime, platform::separatorsOf(QLocale::system()),
                                  platform::systemPortDirectory());
    return app.run(window);
}
