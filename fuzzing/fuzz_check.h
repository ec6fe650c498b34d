#pragma once

#include <cstdio>
#include <cstdlib>

// Stops the run when an invariant does not hold. libFuzzer reports the abort as a crash and
// keeps the input that caused it. Active in every build type (unlike assert).
#define FUZZ_CHECK(condition)                                                                \
    do {                                                                                     \
        if (!(condition)) {                                                                  \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__,        \
                         #condition);                                                        \
            std::abort();                                                                    \
        }                                                                                    \
    } while (false)
