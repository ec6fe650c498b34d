// solvane: sets the computer's clock from a GPS receiver's "$GPRMC" sentences (English edition,
// Windows).

#include <windows.h>

#include "platform/os/port_names.h"
#include "platform/os/real_clock_log.h"
#include "platform/os/real_local_time.h"
#include "platform/os/real_system_clock.h"
#include "platform/win32/event_loop.h"
#include "platform/win32/shell/application.h"
#include "platform/win32/shell/locale_separators.h"
#include "platform/win32/shell/running_mark.h"
#include "solvane/win32/main_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    // Held while the program runs: the installer and the uninstaller leave the programs alone
    // while it exists.
    const platform::win32::RunningMark runningMark;
    platform::win32::Application application(instance);
    platform::win32::EventLoop loop;  // also the serial component's watch
    // The real clock: it sets the machine's time when the program was given the right to.
    const auto clock = platform::makeSystemClock();
    const auto clockLog = platform::makeClockLog();  // every setting, one entry in the system's log
    const auto localTime = platform::makeLocalTimeSource();
    solvane::MainWindow window(application, loop,
                               {
                                   .clock = *clock,
                                   .clockLog = *clockLog,
                                   .localTime = *localTime,
                                   .separators = platform::win32::userSeparators(),
                                   .ports = platform::systemPortDirectory(),
                               });
    application.showMainWindow(window.handle(), showCommand);
    return loop.run();
}
