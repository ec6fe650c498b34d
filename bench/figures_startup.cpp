// Start-up: from starting a program to its main window mapped on the display, and its
// memory once the window shows.

#include <spawn.h>
#include <sys/wait.h>

#include <iostream>
#include <thread>

#include "bench/figures.h"
#include "bench/paced_pty.h"
#include "bench/subjects.h"
#include "tests/support/clock_harness.h"

// Passed to posix_spawn, so the harness runs with the benchmark's own environment.
extern char** environ;

namespace bench {

namespace {

using namespace std::chrono_literals;

// Each run starts a fresh program with its own pseudo-terminal at 4800 baud. A run whose window
// never shows is skipped, so a summary can hold fewer values than the run count.
StartupResult measureOne(Edition edition, VirtualDisplay& display, const StartupOptions& options)
{
    std::vector<double> toWindow;
    std::vector<double> resident;
    std::vector<double> peak;
    for (std::size_t run = 0; run < options.runs; ++run) {
        PacedPty pty;  // the Dutch edition opens its port at start-up; it should find one
        EditionRun program(edition, display, pty.slavePath(), 4800);
        const auto shown = program.waitShown();
        if (!shown)
            continue;
        // Nanoseconds to milliseconds: 250,000,000 ns gives 250 ms.
        toWindow.push_back(static_cast<double>(shown->monotonicNs - program.launchedNs()) / 1e6);
        std::this_thread::sleep_for(1s);
        if (const auto memory = memoryOf(program.pid())) {
            // Kilobytes to mebibytes: 51,200 kB gives 50 MiB.
            resident.push_back(static_cast<double>(memory->residentKb) / 1024);
            peak.push_back(static_cast<double>(memory->peakKb) / 1024);
        }
    }
    return {editionName(edition), summarize(toWindow), summarize(resident), summarize(peak)};
}

}  // namespace

// The English edition first, then the Dutch one, one result each.
std::vector<StartupResult> measureStartup(VirtualDisplay& display, const StartupOptions& options)
{
    std::vector<StartupResult> results;
    for (const Edition edition : {Edition::English, Edition::Dutch}) {
        std::cerr << "start-up: " << editionName(edition) << "\n";
        results.push_back(measureOne(edition, display, options));
    }
    return results;
}

// Each run reuses the same record file in one scratch folder. A run that fails to spawn or exits
// with a nonzero status is not counted.
std::optional<Summary> measureHarnessOverhead(std::size_t runs)
{
    const ScratchFolder folder("harness");
    const std::string record = folder.path() + "/clock-record";
    std::vector<double> took;
    for (std::size_t run = 0; run < runs; ++run) {
        // words holds the strings while argv points into them; data() gives the non-const char*
        // that posix_spawn takes.
        std::vector<std::string> words = {testsupport::clockHarnessPath(), "--record", record, "--", "/bin/true"};
        std::vector<char*> argv;
        for (auto& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        const std::int64_t start = monotonicNow();
        pid_t pid = -1;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            continue;
        int status = 0;
        if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            took.push_back(static_cast<double>(monotonicNow() - start) / 1e6);
    }
    return summarize(took);
}

}  // namespace bench
