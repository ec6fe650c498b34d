// solvane: sets the computer's clock from a GPS receiver's "$GPRMC" sentences (English edition).

#include <QLocale>

#include "platform/qt/application.h"
#include "platform/os/port_names.h"
#include "platform/os/real_clock_log.h"
#include "platform/os/real_local_time.h"
#include "platform/os/real_system_clock.h"
#include "platform/qt/locale_separators.h"
#include "platform/qt/qt_serial_watch.h"
#include "solvane/qt/main_window.h"

int main(int argc, char* argv[])
{
    platform::Application application(argc, argv);
    platform::QtSerialWatch serialWatch;  // the serial component's watch on Qt's loop
    // The real clock: it sets the machine's time when the program was given the right to.
    const auto clock = platform::makeSystemClock();
    const auto clockLog = platform::makeClockLog();  // every setting, one line in the system's log
    const auto localTime = platform::makeLocalTimeSource();
    solvane::MainWindow window(application, serialWatch,
                               {
                                   .clock = *clock,
                                   .clockLog = *clockLog,
                                   .localTime = *localTime,
                                   .separators = platform::separatorsOf(QLocale::system()),
                                   .ports = platform::systemPortDirectory(),
                               });
    return application.run(window);
}
