// Large settings files: each edition's loading and storing of its settings file when the
// file has grown to megabytes, timed and with the memory it takes.

#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "bench/figures.h"
#include "bench/subjects.h"
#include "solvane-nl/com_port_ini.h"
#include "solvane/port_settings.h"

namespace bench {

namespace {

// The sections and keys each edition reads, as a user's file holds them.
const std::string kEnglishKeys = "[Port]\r\nPort=COM7\r\n[Baud]\r\nBaud=4800\r\n[Data]\r\nData=8\r\n[Stop]\r\nStop=1\r\n"
                                 "[Parity]\r\nParity=None\r\n[SaveTime]\r\nSaveTime=N\r\n";
const std::string kDutchKeys = "[ComPort]\r\nPort=COM1\r\nBaudRate=4800\r\nStopBits=1\r\nDataBits=8\r\nParity=None\r\n"
                               "FlowControl=None\r\n";

// A file of `bytes` in all: padding, then the edition's keys. The padding is empty lines (LF
// only, the most lines a size can hold) or one comment line.
std::string settingsFile(Edition edition, SettingsFileShape shape, std::size_t bytes)
{
    const std::string& keys = edition == Edition::English ? kEnglishKeys : kDutchKeys;
    const std::size_t padding = bytes - keys.size();
    std::string text = shape == SettingsFileShape::ShortLines ? std::string(padding, '\n')
                                                              : "; " + std::string(padding - 4, 'x') + "\r\n";
    return text + keys;
}

std::uint64_t statusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::stoull(line.substr(line.find(':') + 1));
    return 0;
}

struct Sample {
    double ms = 0;
    double peakAboveStartMb = 0;
    bool ok = false;
};

// The operation once, in a child process whose memory peak starts from its resident size at
// the start, so that each sample's peak is its own.
Sample runOnce(Edition edition, SettingsFileOperation operation, const std::string& folder)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        // Free heap pages that the benchmark left would be counted at the start and then
        // reused unseen: hand them back first. VmHWM then starts again from VmRSS.
        ::malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        Sample sample;
        const std::uint64_t startKb = statusKb("VmRSS");
        const std::int64_t start = monotonicNow();
        try {
            if (edition == Edition::English) {
                if (::chdir(folder.c_str()) != 0)
                    ::_exit(1);
                solvane::PortSettingsStore store;
                store.LoadPortSettings();
                if (operation == SettingsFileOperation::Store)
                    store.SavePortSettings(false);
            } else {
                const std::string path = folder + "/GPSclock.ini";
                const solvane_nl::ComPortSettings settings = solvane_nl::LoadComPortSettings(path, {});
                if (operation == SettingsFileOperation::Store)
                    solvane_nl::StoreComPortSettings(path, settings);
            }
            sample.ok = true;
        } catch (const std::exception&) {
        }
        sample.ms = static_cast<double>(monotonicNow() - start) / 1e6;
        sample.peakAboveStartMb = static_cast<double>(statusKb("VmHWM") - startKb) / 1024;
        [[maybe_unused]] const auto written = ::write(pipeEnds[1], &sample, sizeof sample);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    Sample sample;
    if (::read(pipeEnds[0], &sample, sizeof sample) != static_cast<ssize_t>(sizeof sample))
        sample.ok = false;
    ::close(pipeEnds[0]);
    ::waitpid(child, nullptr, 0);
    return sample;
}

}  // namespace

const char* settingsOperationName(SettingsFileOperation operation)
{
    return operation == SettingsFileOperation::Load ? "load" : "load and store";
}

const char* settingsShapeName(SettingsFileShape shape)
{
    return shape == SettingsFileShape::ShortLines ? "empty lines" : "one long line";
}

std::vector<SettingsFileResult> measureSettingsFiles(const SettingsFileOptions& options)
{
    std::vector<SettingsFileResult> results;
    for (const std::size_t mebibytes : options.mebibytes)
        for (const SettingsFileShape shape : {SettingsFileShape::ShortLines, SettingsFileShape::OneLine})
            for (const Edition edition : {Edition::English, Edition::Dutch})
                for (const SettingsFileOperation operation : {SettingsFileOperation::Load, SettingsFileOperation::Store}) {
                    std::cerr << "settings files: " << editionName(edition) << ", " << mebibytes << " MiB of "
                              << settingsShapeName(shape) << ", " << settingsOperationName(operation) << "\n";
                    SettingsFileResult result;
                    result.subject = editionName(edition);
                    result.operation = operation;
                    result.shape = shape;
                    result.mebibytes = mebibytes;
                    std::vector<double> times;
                    for (std::size_t run = 0; run < options.runs; ++run) {
                        const ScratchFolder folder("settings");
                        const std::string file = folder.path() + (edition == Edition::English ? "/GPSdata.ini" : "/GPSclock.ini");
                        std::ofstream(file, std::ios::binary) << settingsFile(edition, shape, mebibytes << 20);
                        const Sample sample = runOnce(edition, operation, folder.path());
                        if (!sample.ok) {
                            ++result.failed;
                            continue;
                        }
                        times.push_back(sample.ms);
                        result.peakAboveStartMb = std::max(result.peakAboveStartMb, sample.peakAboveStartMb);
                    }
                    result.ms = summarize(times);
                    results.push_back(result);
                }
    return results;
}

}  // namespace bench
