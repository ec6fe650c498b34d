#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace bench {

// Context switches of one thread so far (from /proc/<pid>/task/<tid>/status). A thread
// that sleeps and is woken counts one voluntary switch when it sleeps again; one that is
// preempted counts a non-voluntary one. Their sum is the benchmark's count of wake-ups.
struct ThreadSwitches {
    std::string name;  // the thread's name (comm)
    std::uint64_t voluntary = 0;
    std::uint64_t nonvoluntary = 0;
    std::uint64_t total() const { return voluntary + nonvoluntary; }
};

// Every thread of the process, by thread id. Empty when the process is gone.
std::map<pid_t, ThreadSwitches> threadSwitches(pid_t pid);

// Wake-ups between two readings, by thread name, and their total. Threads that appeared
// in between count from zero; threads that ended in between are not counted.
struct WakeUps {
    std::uint64_t total = 0;
    std::map<std::string, std::uint64_t> byThread;
};
WakeUps wakeUpsBetween(const std::map<pid_t, ThreadSwitches>& before,
                       const std::map<pid_t, ThreadSwitches>& after);

// CPU time of the process, all threads, user and system, in seconds (/proc/<pid>/stat).
std::optional<double> cpuSeconds(pid_t pid);

// Resident memory now and at its peak (VmRSS and VmHWM of /proc/<pid>/status), in kB.
struct Memory {
    std::uint64_t residentKb = 0;
    std::uint64_t peakKb = 0;
};
std::optional<Memory> memoryOf(pid_t pid);

}  // namespace bench
