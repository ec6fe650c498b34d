// A program that brings its own clock_settime and exports it (linked with -rdynamic), so
// its calls never reach a preloaded library. The clock harness must refuse it before its
// main runs; main leaves a file behind to show whether it did.
#include <errno.h>
#include <stdio.h>
#include <time.h>

extern "C" int clock_settime(clockid_t, const timespec*) noexcept
{
    errno = EPERM;
    return -1;
}

int main(int argc, char** argv)
{
    if (argc > 1)
        if (FILE* file = fopen(argv[1], "w"))
            fclose(file);
    return 0;
}
