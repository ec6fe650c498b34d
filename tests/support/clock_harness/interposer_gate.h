#pragma once

// The start gate and the record path that the clock harness's preload libraries share (the
// tests' recording interposer and the benchmark's time-stamping one).
//
// At load time, before the program's main, readRecordPath() copies SOLVANE_CLOCK_RECORD, so a
// program that clears its environment still records. passGate() then handles
// SOLVANE_CLOCK_GATE ("<ready-fd>:<go-fd>"): it checks that the program's calls to the six
// clock setters reach the including library and that there is a record file, writes
// "ok <pid>\n" (or "refused <why>\n") to the ready descriptor and waits for a 'g' on the go
// descriptor. Anything else (the harness refused or vanished) ends the process before main.
// The variable is removed and the descriptors closed, so processes the program starts are
// not gated again.
//
// Header only and with internal linkage on purpose: each library compiles its own copy, so
// that "reaches us" means the library that includes it. No C++ runtime is used.

#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <cstddef>

namespace {

constexpr const char* kRecordVariable = "SOLVANE_CLOCK_RECORD";
constexpr const char* kGateVariable = "SOLVANE_CLOCK_GATE";

// Copies the absolute record path into `out`; leaves it empty when there is none.
void readRecordPath(char* out, std::size_t size)
{
    out[0] = '\0';
    if (const char* path = getenv(kRecordVariable); path != nullptr && path[0] == '/' && strlen(path) < size)
        strcpy(out, path);
}

// True when the program's calls to `name` reach this library rather than another one
// earlier in the lookup order (the program itself, or another preloaded library).
bool reachesUs(const char* name)
{
    Dl_info self{};
    Dl_info found{};
    void* const symbol = dlsym(RTLD_DEFAULT, name);
    return symbol != nullptr && dladdr(reinterpret_cast<void*>(&reachesUs), &self) != 0
        && dladdr(symbol, &found) != 0 && found.dli_fbase == self.dli_fbase;
}

void writeAll(int fd, const char* text)
{
    std::size_t left = strlen(text);
    while (left > 0) {
        const ssize_t n = write(fd, text, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text += n;
        left -= static_cast<std::size_t>(n);
    }
}

void passGate(const char* recordPath)
{
    const char* gate = getenv(kGateVariable);
    if (gate == nullptr)
        return;
    int ready = -1;
    int go = -1;
    const bool parsed = sscanf(gate, "%d:%d", &ready, &go) == 2 && ready >= 0 && go >= 0;
    unsetenv(kGateVariable);
    if (!parsed)
        _exit(125);

    const char* const setters[] = {"clock_settime", "settimeofday", "clock_adjtime",
                                   "adjtimex", "ntp_adjtime", "adjtime"};
    char verdict[128];
    snprintf(verdict, sizeof verdict, "ok %ld\n", static_cast<long>(getpid()));
    if (recordPath[0] == '\0')
        snprintf(verdict, sizeof verdict, "refused no absolute record file in %s\n", kRecordVariable);
    for (const char* setter : setters)
        if (!reachesUs(setter)) {
            snprintf(verdict, sizeof verdict, "refused %s is taken by the program or another library\n", setter);
            break;
        }
    writeAll(ready, verdict);
    close(ready);

    char answer = 0;
    ssize_t n;
    do
        n = read(go, &answer, 1);
    while (n < 0 && errno == EINTR);
    close(go);
    if (n != 1 || answer != 'g')
        _exit(125);
}

}  // namespace
