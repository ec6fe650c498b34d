#include "bench/subjects.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "bench/proc_stats.h"
#include "bench/stats.h"
#include "tests/support/child_process.h"
#include "tests/support/clock_harness.h"

namespace bench {

namespace {

using namespace std::chrono_literals;

// The port name in the settings files; the port map points it at the pseudo-terminal.
constexpr const char* kEnglishPort = "COM7";
constexpr const char* kDutchPort = "COM1";

// The Dutch edition's settings file names rates of its own list by number, others as Custom.
std::string dutchBaudKeys(std::uint32_t baud)
{
    for (const std::uint32_t listed : {110u, 300u, 600u, 1200u, 2400u, 4800u, 9600u, 14400u, 19200u, 38400u, 56000u,
                                       57600u, 115200u, 128000u, 256000u})
        if (baud == listed)
            return "BaudRate=" + std::to_string(baud) + "\n";
    return "BaudRate=Custom\nCustomBaudRate=" + std::to_string(baud) + "\n";
}

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::trunc);
    file << text;
    if (!file)
        throw std::runtime_error("cannot write " + path);
}

}  // namespace

ScratchFolder::ScratchFolder(const std::string& prefix)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

const char* editionName(Edition edition)
{
    return edition == Edition::English ? "solvane" : "solvane-nl";
}

EditionRun::EditionRun(Edition edition, VirtualDisplay& display, const std::string& port, std::uint32_t baud)
    : edition_(edition), display_(display), port_(port), folder_(editionName(edition))
{
    const std::string work = folder_.path() + "/work";
    const std::string config = folder_.path() + "/config";
    std::filesystem::create_directories(work);
    std::filesystem::create_directories(config + "/solvane/ports");
    const std::string portName = edition == Edition::English ? kEnglishPort : kDutchPort;
    std::filesystem::create_symlink(port, config + "/solvane/ports/" + portName);
    if (edition == Edition::English)
        writeFile(work + "/GPSdata.ini", "[Port]\nPort=" + portName + "\n[Baud]\nBaud=" + std::to_string(baud)
                                             + "\n[Data]\nData=8\n[Stop]\nStop=1\n[Parity]\nParity=None\n");
    else
        writeFile(work + "/GPSclock.ini", "[ComPort]\nPort=" + portName + "\n" + dutchBaudKeys(baud)
                                              + "StopBits=1\nDataBits=8\nParity=None\nFlowControl=None\n");

    display_.forgetMaps();
    launchedNs_ = monotonicNow();
    program_ = std::make_unique<testsupport::HarnessedProgram>(testsupport::HarnessLaunch{
        .program = edition == Edition::English ? SOLVANE_PROGRAM : SOLVANE_NL_PROGRAM,
        .environment = {{"DISPLAY", display_.name()},
                        {"QT_QPA_PLATFORM", "xcb"},
                        {"TZ", "UTC"},
                        {"XDG_CONFIG_HOME", config},
                        {"SOLVANE_CLOCK_STAMP", "monotonic"}},  // each clock call with its time
        .workingDirectory = work,
        .systemLog = systemLog_.path(),
    });
    calls_ = std::make_unique<ClockCallLog>(program_->folder() + "/clock-record");
}

EditionRun::~EditionRun()
{
    program_->stop();
}

std::optional<VirtualDisplay::Mapped> EditionRun::waitShown(std::chrono::milliseconds timeout)
{
    window_ = display_.waitForMap(edition_ == Edition::English ? "Quillo Solvane" : "Solvane", timeout);
    return window_;
}

bool EditionRun::openPort()
{
    if (!window_ || !program_->waitUntilStarted())
        return false;
    const auto holding = [&] { return testsupport::holdsOpen(*program_->programPid(), port_); };
    if (edition_ == Edition::Dutch) {
        // It opens the port when its window first becomes active; without a window manager
        // that may need the focus given.
        if (!testsupport::waitUntil(holding, 1500ms))
            display_.focus(window_->window);
        return testsupport::waitUntil(holding, 20s);
    }
    // "Open" below the menu bar (the window has no frame): the client area is 227 pixels high.
    const auto size = display_.sizeOf(window_->window);
    if (!size)
        return false;
    const int menuBar = size->height - 227;
    display_.focus(window_->window);
    // The first activation loads the settings; a click before it opens nothing, so press
    // "Close" and "Open" again until the port is held.
    for (int attempt = 0; attempt < 6; ++attempt) {
        display_.click(window_->window, 15 + 75 / 2, menuBar + 143 + 39 + 25 / 2);  // Close
        display_.click(window_->window, 15 + 75 / 2, menuBar + 143 + 8 + 25 / 2);   // Open
        if (testsupport::waitUntil(holding, 3s))
            return true;
    }
    return false;
}

pid_t EditionRun::pid() const
{
    return program_->programPid().value_or(-1);
}

std::string EditionRun::output() const
{
    return program_->output();
}

}  // namespace bench
