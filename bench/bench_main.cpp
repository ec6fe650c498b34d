// solvane-bench: measures both editions, with gpsd as the peer where there is one, and
// prints the figures as Markdown. bench/run builds and starts it; bench/README.md says what
// each figure means.
//
//   solvane-bench [--figures startup,latency,throughput,idle,settings] [--samples N]
//                 [--bauds 4800,...] [--seconds S] [--runs N] [--mebibytes 4,64] [--quick]
//                 [--out FILE]
//   solvane-bench --floor-reader PORT RECORD    (the latency figure's bare reader; it starts
//                                                itself so)

#include <sys/prctl.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "bench/figures.h"
#include "bench/floor_reader.h"
#include "bench/report.h"
#include "bench/subjects.h"
#include "bench/virtual_display.h"

namespace {

// Defaults measure all five figures, latency at four rates; the other option structs keep their
// own defaults. Later options overwrite earlier ones.
struct Options {
    std::set<std::string> figures = {"startup", "latency", "throughput", "idle", "settings"};
    bench::LatencyOptions latency{.bauds = {4800, 9600, 115200, 921600}};
    bench::ThroughputOptions throughput;
    bench::IdleOptions idle;
    bench::StartupOptions startup;
    bench::SettingsFileOptions settingsFiles;
    std::string out;
};

// Splits on commas and drops empty items, so "4800,,9600," gives {"4800", "9600"} and an empty
// text gives no items.
std::vector<std::string> splitList(const std::string& text)
{
    std::vector<std::string> items;
    std::istringstream words(text);
    for (std::string item; std::getline(words, item, ',');)
        if (!item.empty())
            items.push_back(item);
    return items;
}

// Exits with status 2 for bad arguments, apart from the 1 that main returns when a measurement
// throws.
[[noreturn]] void usage(const std::string& problem)
{
    std::cerr << "solvane-bench: " << problem << "\n"
              << "usage: solvane-bench [--figures startup,latency,throughput,idle,settings] [--samples N]\n"
                 "                     [--bauds 4800,...] [--seconds S] [--runs N] [--mebibytes 4,64] [--quick]\n"
                 "                     [--out FILE]\n";
    std::exit(2);
}

// Options apply left to right. --quick sets several values at once, so "--quick --samples 100"
// keeps 100 samples but "--samples 100 --quick" ends with 30.
Options parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument and advances i past it, so the loop does not read it again as an
        // option; if the option is last, usage exits.
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                usage(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--figures") {
            const auto items = splitList(value());
            // Replaces the default set rather than adding to it; repeated names collapse into one.
            options.figures = {items.begin(), items.end()};
        } else if (arg == "--samples")
            options.latency.samples = std::stoul(value());
        else if (arg == "--bauds") {
            // The given rates replace the four defaults rather than adding to them.
            options.latency.bauds.clear();
            for (const auto& item : splitList(value()))
                options.latency.bauds.push_back(static_cast<std::uint32_t>(std::stoul(item)));
        } else if (arg == "--seconds")
            options.throughput.seconds = std::stod(value());
        else if (arg == "--runs")
            options.startup.runs = std::stoul(value());
        else if (arg == "--mebibytes") {
            options.settingsFiles.mebibytes.clear();
            for (const auto& item : splitList(value()))
                options.settingsFiles.mebibytes.push_back(std::stoul(item));
        }
        else if (arg == "--quick") {
            options.latency.samples = 30;
            options.throughput.seconds = 5;
            options.startup.runs = 3;
            options.idle.silentSeconds = 3;
            options.idle.burstSeconds = 10;
            options.settingsFiles.runs = 1;
        } else if (arg == "--out")
            options.out = value();
        else
            usage("unknown option " + arg);
    }
    // Checked once all arguments are read, so a bad name in any --figures is caught. An empty list
    // passes, and then no figure is measured.
    for (const auto& figure : options.figures)
        if (figure != "startup" && figure != "latency" && figure != "throughput" && figure != "idle"
            && figure != "settings")
            usage("unknown figure " + figure);
    return options;
}

}  // namespace

int main(int argc, char** argv)
{
    // Checked before parse, with exactly two values after the flag; the latency figure starts the
    // benchmark in this mode as its bare reader.
    if (argc == 4 && std::string(argv[1]) == "--floor-reader")
        return bench::runFloorReader(argv[2], argv[3]);
    const Options options = parse(argc, argv);
    // Sleeps end when asked: the pacing of the bytes depends on it.
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);

    // Any measurement that throws ends the run with status 1 and writes no figures.
    try {
        bench::Figures figures;
        figures.throughputOptions = options.throughput;
        figures.idleOptions = options.idle;
        figures.settingsFileOptions = options.settingsFiles;
        // The settings files need no display; the other figures share one.
        if (options.figures.size() > options.figures.count("settings")) {
            // The display is declared after its folder, so it is destroyed first, at the end of
            // this block.
            const bench::ScratchFolder folder("display");
            bench::VirtualDisplay display(folder.path());
            if (options.figures.count("startup")) {
                figures.startup = bench::measureStartup(display, options.startup);
                // Uses the start-up run count, and is measured only with the start-up figure.
                figures.harnessOverheadMs = bench::measureHarnessOverhead(options.startup.runs);
            }
            if (options.figures.count("latency"))
                figures.latency = bench::measureLatency(display, options.latency);
            if (options.figures.count("throughput"))
                figures.throughput = bench::measureThroughput(display, options.throughput);
            if (options.figures.count("idle"))
                figures.idle = bench::measureIdle(display, options.idle);
        }
        if (options.figures.count("settings"))
            figures.settingsFiles = bench::measureSettingsFiles(options.settingsFiles);

        // Always printed to standard output; --out also writes the same figures, replacing any
        // earlier content of the file.
        bench::writeFigures(std::cout, figures);
        if (!options.out.empty()) {
            std::ofstream file(options.out, std::ios::trunc);
            bench::writeFigures(file, figures);
        }
    } catch (const std::exception& error) {
        std::cerr << "solvane-bench: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
