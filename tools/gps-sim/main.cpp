// gps-sim: a GPS receiver simulator on a pseudo-terminal (see --help).

#include "platform/os/config_paths.h"
#include "tools/gps-sim/log_bursts.h"
#include "tools/gps-sim/options.h"
#include "tools/gps-sim/output.h"
#include "tools/gps-sim/port_link.h"
#include "tools/gps-sim/pseudo_terminal_output.h"
#include "tools/gps-sim/simulator.h"
#include "tools/gps-sim/stop_signal.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>

namespace {

using namespace gps_sim;

int run(const Options& options)
{
    std::signal(SIGPIPE, SIG_IGN);  // a reader that goes away ends the run quietly
    installStopSignals();
    // The log is read before any output is opened, so a bad replay file ends the run with status 1
    // before a pseudo-terminal or port entry exists.
    const std::vector<Burst> log =
        options.replay.empty() ? std::vector<Burst>{} : readLogBursts(options.replay);

    if (options.toStdout) {
        StandardOutput output;
        runSimulation(options, log, output);
        return 0;
    }

    // Declared before link, so the port entry is destroyed before the pseudo-terminal it points
    // to.
    PseudoTerminalOutput line;
    const PortLink link(platform::portMapDirectory(), options.name, line.slavePath());
    std::printf("gps-sim: pseudo-terminal %s\n", line.slavePath().c_str());
    std::printf("gps-sim: port %s: %s -> %s\n", options.name.c_str(), link.path().c_str(),
                line.slavePath().c_str());
    // Flushed so the paths show at once even when standard output is a fully buffered pipe.
    std::fflush(stdout);
    // A hang-up is only reported; the exit status stays 0.
    if (runSimulation(options, log, line) == RunEnd::HungUp)
        std::fprintf(stderr, "gps-sim: hung up\n");
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    Options options;
    try {
        // Today is the current UTC date, used by --start when a time comes without a date.
        options = parseOptions(argc, argv,
                               std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
    } catch (const UsageError& error) {
        std::fprintf(stderr, "gps-sim: %s\n", error.what());
        return 2;
    }
    // Checked only after a successful parse, so --help next to a wrong option still exits with 2.
    if (options.help) {
        std::fputs(helpText().c_str(), stdout);
        return 0;
    }
    try {
        return run(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "gps-sim: %s\n", error.what());
        return 1;
    }
}
