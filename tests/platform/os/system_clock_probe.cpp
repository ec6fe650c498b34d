// Drives the real system clock from the command line, for its tests under the clock
// harness (never run it outside the harness: it sets the machine's clock).
//
//   system_clock_probe [set YEAR MONTH DAY HOUR MINUTE SECOND MILLISECOND]...
// prints "bias <minutes>", then "set true" or "set false (<the system's reason>)" for each
// setting.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/os/real_system_clock.h"

int main(int argc, char** argv)
{
    const auto clock = platform::makeSystemClock();
    std::printf("bias %d\n", static_cast<int>(clock->biasMinutes()));
    for (int i = 1; i < argc; i += 8) {
        if (std::strcmp(argv[i], "set") != 0 || i + 7 >= argc) {
            std::fprintf(stderr, "usage: system_clock_probe [set Y M D h m s ms]...\n");
            return 2;
        }
        auto field = [&](int n) { return static_cast<std::uint16_t>(std::atoi(argv[i + n])); };
        timesync::ClockRecord record;
        record.wYear = field(1);
        record.wMonth = field(2);
        record.wDay = field(3);
        record.wHour = field(4);
        record.wMinute = field(5);
        record.wSecond = field(6);
        record.wMilliseconds = field(7);
        if (const auto refusal = clock->setSystemTime(record))
            std::printf("set false (%s)\n", refusal.message().c_str());
        else
            std::printf("set true\n");
    }
    return 0;
}
