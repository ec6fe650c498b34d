// solvane-nl: sets the computer's clock from a GPS receiver on a serial port (Dutch edition).

#include "platform/application.h"
#include "platform/local_time.h"
#include "platform/system_clock.h"
#include "solvane-nl/form1_window.h"

int main(int argc, char** argv)
{
    platform::Application app(argc, argv);
    const auto clock = platform::makeSystemClock();
    const auto localTime = platform::makeLocalTimeSource();
    solvane_nl::Form1Window window(app, *clock, *localTime);
    return app.run(window);
}
