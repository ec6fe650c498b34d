// A program that tries to change the clock in every way the clock interposer covers, for
// the tests of the clock harness. Run it only under the harness.
//
//   clock_setter OPERATION... (each prints "<operation> ok" or "<operation> error <errno>")
//     settime SECONDS MILLISECONDS       clock_settime(CLOCK_REALTIME)
//     settimeofday SECONDS MILLISECONDS  settimeofday
//     step SECONDS                       clock_adjtime(ADJ_SETOFFSET) by SECONDS
//     frequency                          adjtimex(ADJ_FREQUENCY)
//     slew MICROSECONDS                  adjtime
//     query                              ntp_adjtime without modes (read-only)
//     touch FILE                         creates FILE (shows that the program ran)
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <sys/timex.h>
#include <time.h>

namespace {

void report(const char* operation, bool ok)
{
    if (ok)
        printf("%s ok\n", operation);
    else
        printf("%s error %d\n", operation, errno);
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* operation = argv[i];
        auto argument = [&]() -> long long {
            if (i + 1 >= argc) {
                fprintf(stderr, "%s needs a value\n", operation);
                exit(2);
            }
            return atoll(argv[++i]);
        };
        if (strcmp(operation, "settime") == 0) {
            timespec value{};
            value.tv_sec = argument();
            value.tv_nsec = argument() * 1000000;
            report(operation, clock_settime(CLOCK_REALTIME, &value) == 0);
        } else if (strcmp(operation, "settimeofday") == 0) {
            timeval value{};
            value.tv_sec = argument();
            value.tv_usec = argument() * 1000;
            report(operation, settimeofday(&value, nullptr) == 0);
        } else if (strcmp(operation, "step") == 0) {
            timex request{};
            request.modes = ADJ_SETOFFSET;
            request.time.tv_sec = argument();
            report(operation, clock_adjtime(CLOCK_REALTIME, &request) >= 0);
        } else if (strcmp(operation, "frequency") == 0) {
            timex request{};
            request.modes = ADJ_FREQUENCY;
            request.freq = 65536;  // 1 ppm
            report(operation, adjtimex(&request) >= 0);
        } else if (strcmp(operation, "slew") == 0) {
            const long long micros = argument();
            timeval delta{};
            delta.tv_sec = micros / 1000000;
            delta.tv_usec = micros % 1000000;
            report(operation, adjtime(&delta, nullptr) == 0);
        } else if (strcmp(operation, "query") == 0) {
            timex request{};
            report(operation, ntp_adjtime(&request) >= 0);
        } else if (strcmp(operation, "touch") == 0) {
            if (i + 1 >= argc)
                return 2;
            FILE* file = fopen(argv[++i], "w");
            report(operation, file != nullptr);
            if (file != nullptr)
                fclose(file);
        } else {
            fprintf(stderr, "unknown operation %s\n", operation);
            return 2;
        }
    }
    return 0;
}
