/*
 * Reads per-thread context-switch counts, CPU time and memory of a process from the Linux /proc
 * file system. Each reader loads a whole file as text and picks values out of it. A process or
 * thread that has ended gives an empty map, nullopt or is skipped, not an error. Two
 * threadSwitches snapshots, taken before and after, go to wakeUpsBetween, which takes their
 * difference.
 */
#include "bench/proc_stats.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace bench {

namespace {

std::string readAll(const std::string& path)
{
    // A file that cannot be opened gives an empty text.
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The number after "<key>:" in a status file's text.
std::optional<std::uint64_t> statusValue(const std::string& text, const std::string& key)
{
    // The leading newline anchors the key at a line start, so "voluntary_ctxt_switches" does not
    // match inside "nonvoluntary_ctxt_switches".
    const auto at = text.find("\n" + key + ":");
    if (at == std::string::npos)
        return std::nullopt;
    // Skips the newline, key and colon; >> skips the blanks before the number and stops before a
    // unit such as "kB".
    std::istringstream value(text.substr(at + key.size() + 2));
    std::uint64_t number = 0;
    if (!(value >> number))
        return std::nullopt;
    return number;
}

}  // namespace

std::map<pid_t, ThreadSwitches> threadSwitches(pid_t pid)
{
    std::map<pid_t, ThreadSwitches> threads;
    std::error_code error;
    const std::string folder = "/proc/" + std::to_string(pid) + "/task";
    // The error_code form turns a missing folder, as for an ended process, into an empty map
    // instead of a throw.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string status = readAll(entry.path().string() + "/status");
        const auto voluntary = statusValue(status, "voluntary_ctxt_switches");
        const auto nonvoluntary = statusValue(status, "nonvoluntary_ctxt_switches");
        // A thread that ended between listing and reading is skipped.
        if (!voluntary || !nonvoluntary)
            continue;
        std::string name = readAll(entry.path().string() + "/comm");
        while (!name.empty() && name.back() == '\n')
            name.pop_back();
        // The task folder names are the thread ids.
        threads[static_cast<pid_t>(std::stol(entry.path().filename().string()))] = {name, *voluntary, *nonvoluntary};
    }
    return threads;
}

WakeUps wakeUpsBetween(const std::map<pid_t, ThreadSwitches>& before, const std::map<pid_t, ThreadSwitches>& after)
{
    WakeUps result;
    for (const auto& [tid, now] : after) {
        const auto then = before.find(tid);
        // A thread new since `before` counts all its switches; threads gone from `after` are not
        // counted.
        const std::uint64_t count = now.total() - (then != before.end() ? then->second.total() : 0);
        result.total += count;
        if (count > 0)
            result.byThread[now.name] += count;
    }
    return result;
}

std::optional<double> cpuSeconds(pid_t pid)
{
    const std::string stat = readAll("/proc/" + std::to_string(pid) + "/stat");
    // The fields after the name, which is in parentheses and may hold blanks.
    const auto close = stat.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    // Skips ") ", so the first token is field 3.
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    // Fields 3 to 13, then utime (14) and stime (15).
    for (int i = 3; i <= 13; ++i)
        fields >> field;
    unsigned long long user = 0, system = 0;
    if (!(fields >> user >> system))
        return std::nullopt;
    // utime plus stime in clock ticks over ticks per second, e.g. 250 ticks at 100 per second give
    // 2.5 s.
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::optional<Memory> memoryOf(pid_t pid)
{
    // A leading newline lets a key on the file's first line match too.
    std::string status = "\n";
    status += readAll("/proc/" + std::to_string(pid) + "/status");
    const auto resident = statusValue(status, "VmRSS");
    const auto peak = statusValue(status, "VmHWM");
    if (!resident || !peak)
        return std::nullopt;
    // VmRSS is current resident memory, VmHWM its peak, both as /proc gives them in kB.
    return Memory{*resident, *peak};
}

}  // namespace bench
