#pragma once

#include <optional>
#include <ostream>
#include <vector>

#include "bench/figures.h"

namespace bench {

// The figures as the Markdown that bench/README.md quotes: the machine first, then a table a
// figure. Missing figures are left out.
struct Figures {
    std::vector<StartupResult> startup;
    std::optional<Summary> harnessOverheadMs;
    std::vector<LatencyResult> latency;
    std::vector<ThroughputResult> throughput;
    ThroughputOptions throughputOptions;
    std::vector<IdleResult> idle;
    IdleOptions idleOptions;
    std::vector<SettingsFileResult> settingsFiles;
    SettingsFileOptions settingsFileOptions;
};
void writeMachine(std::ostream& out);
void writeFigures(std::ostream& out, const Figures& figures);

}  // namespace bench
