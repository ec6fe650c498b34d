#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace solvane {

// The serial line settings of the English edition, kept in "GPSdata.ini" in the working
// directory. Before the first LoadPortSettings the record holds empty texts, zeros and off.
struct PortSettingsRecord {
    std::string PortName;      // as typed or picked ("COM3", also " com3 "); "spNONE" when unset
    std::int32_t Baud = 0;     // bits per second
    std::int32_t DataBits = 0; // 7 means seven data bits, anything else eight
    std::int32_t StopBits = 0; // 1 means one stop bit, anything else two
    std::string ParityName;    // "None", "Odd", "Even", "Mark", "Space", or other text as stored
    bool SaveTime = false;     // the "No date change" option

    friend bool operator==(const PortSettingsRecord&, const PortSettingsRecord&) = default;
};

// A write to a settings file that did not happen. what() is "Unable to write to <full path>",
// UTF-8, without the OS reason.
class EIniFileException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The name of the settings file in SettingsDir.
inline constexpr const char* kPortSettingsFileName = "GPSdata.ini";

// The run-wide port settings and the folder their file lives in. The main window owns one for
// the whole run; used on the user-interface thread only.
//
// Each value has a section named after its key: [Port] Port, [Baud] Baud, [Data] Data,
// [Stop] Stop, [Parity] Parity, [SaveTime] SaveTime ("Y" or "N").
struct PortSettingsStore {
    PortSettingsRecord PortSettings;
    std::string SettingsDir;  // the working directory taken by LoadPortSettings

    // Takes the current working directory as SettingsDir and fills every field of
    // PortSettings from the file there, with the defaults "spNONE", 4800, 8, 1, "None" and
    // off for what is missing, and the integer default for what does not read as an integer.
    // SaveTime is on only for the exact text "Y". A missing or unreadable file (another user's
    // link in its place included) gives all the defaults, silently; the file is never created
    // here.
    void LoadPortSettings();

    // Writes the five line fields of PortSettings, then sets SaveTime to saveTime and writes
    // it as "Y" or "N", each value by a write of its own, creating the file and sections as
    // needed and leaving every other line alone. Throws EIniFileException at the first write
    // that fails: the values before it stay written, later ones are not, and SaveTime keeps
    // its old value unless the failure came at its own write.
    void SavePortSettings(bool saveTime);

    // SettingsDir joined with the file name. A SettingsDir left empty (the working directory
    // could not be told) gives the bare name, which names no file in a removed folder.
    std::string settingsFilePath() const;
};

}  // namespace solvane
