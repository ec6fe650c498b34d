/*
 * Loads and stores the serial line settings in the profile file of the working directory.
 * LoadPortSettings fixes SettingsDir, takes one snapshot of the file and fills the record from it,
 * falling back to defaults. SavePortSettings writes each field through writeValue, which turns a
 * failed write into an EIniFileException naming the path. Both find the file through
 * settingsFilePath, so a save after a load writes where the load read.
 */
#include "solvane/port_settings.h"

#include <string_view>

#include "platform/settings/profile_file.h"
#include "platform/os/working_directory.h"

namespace solvane {

namespace {

// Each value sits in a section of its own name, so the name serves as both section and key.
void writeValue(const std::string& path, std::string_view name, std::string_view value)
{
    if (platform::writeProfileString(path, name, name, value))
        throw EIniFileException("Unable to write to " + path);
}

}  // namespace

std::string PortSettingsStore::settingsFilePath() const
{
    if (SettingsDir.empty())
        return kPortSettingsFileName;
    return platform::fileInDirectory(SettingsDir, kPortSettingsFileName);
}

void PortSettingsStore::LoadPortSettings()
{
    // SettingsDir is set before the read, so the path below and every later save use this
    // directory.
    SettingsDir = platform::currentWorkingDirectory();
    // One reading; the file is released before any value is looked at.
    const platform::ProfileSnapshot file = platform::ProfileSnapshot::read(settingsFilePath());
    PortSettings.PortName = file.readString("Port", "Port", "spNONE");
    PortSettings.Baud = file.readInteger("Baud", "Baud", 4800);
    PortSettings.DataBits = file.readInteger("Data", "Data", 8);
    PortSettings.StopBits = file.readInteger("Stop", "Stop", 1);
    PortSettings.ParityName = file.readString("Parity", "Parity", "None");
    PortSettings.SaveTime = file.readString("SaveTime", "SaveTime", "None") == "Y";
}

void PortSettingsStore::SavePortSettings(bool saveTime)
{
    const std::string path = settingsFilePath();
    writeValue(path, "Port", PortSettings.PortName);
    writeValue(path, "Baud", std::to_string(PortSettings.Baud));
    writeValue(path, "Data", std::to_string(PortSettings.DataBits));
    writeValue(path, "Stop", std::to_string(PortSettings.StopBits));
    writeValue(path, "Parity", PortSettings.ParityName);
    PortSettings.SaveTime = saveTime;
    writeValue(path, "SaveTime", saveTime ? "Y" : "N");
}

}  // namespace solvane
