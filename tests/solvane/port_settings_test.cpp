/*
 * Tests solvane::PortSettingsStore, which loads six port settings from GPSdata.ini in the working
 * folder into PortSettings and records that folder in SettingsDir. SavePortSettings writes the
 * fields back to that same folder. Load cases cover parsing and the fall-backs for bad or
 * unreadable files. Save cases check that a new file gets six sections in order, that a
 * hand-edited file keeps all but the written lines, and that a UTF-16LE file stays UTF-16LE.
 * Failure tests check the EIniFileException message, that a failing write stops the save, and, off
 * Windows, folder permissions and a link put in place of the file.
 */
#include "solvane/port_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/os/file_store.h"
#include "platform/settings/text_codec.h"
#include "tests/support/legend_name.h"
#include "tests/support/temp_folder.h"
#include "tests/support/utf16le.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/other_users.h"
#endif

namespace {

using namespace std::string_literals;
using solvane::PortSettingsRecord;
using solvane::PortSettingsStore;
using testsupport::readBytes;
using testsupport::TempFolder;
using testsupport::WorkingDirectoryScope;
using testsupport::writeBytes;

// The load's fall-backs, in the field order PortName, Baud, DataBits, StopBits, ParityName,
// SaveTime that PrintTo also uses.
const PortSettingsRecord kDefaults{"spNONE", 4800, 8, 1, "None", false};

}  // namespace

namespace solvane {
// Lets EXPECT_EQ show every field of a mismatched record; it sits in namespace solvane so
// argument-dependent lookup finds it.
void PrintTo(const PortSettingsRecord& r, std::ostream* os)
{
    *os << "{" << testing::PrintToString(r.PortName) << ", " << r.Baud << ", " << r.DataBits << ", " << r.StopBits
        << ", " << testing::PrintToString(r.ParityName) << ", " << (r.SaveTime ? "on" : "off") << "}";
}
}  // namespace solvane

namespace {

// FF FE is the UTF-16LE byte order mark, put before the text converted from UTF-8.
std::string utf16File(const std::string& text) { return "\xFF\xFE"s + testsupport::utf16leFromUtf8(text); }

// A store that has loaded from a fresh working folder holding `file` (no file when empty).
struct LoadedStore {
    // The working-directory scope lasts only for the load, so later saves show whether the store
    // kept the folder it loaded from.
    explicit LoadedStore(const std::string& file = {})
    {
        if (!file.empty())
            writeBytes(folder.file("GPSdata.ini"), file);
        WorkingDirectoryScope cwd(folder.path());
        store.LoadPortSettings();
    }
    std::string path() const { return folder.file("GPSdata.ini"); }

    // Declared before store, so the folder outlives the store on destruction.
    TempFolder folder;
    PortSettingsStore store;
};

TEST(LoadPortSettings, NoFileGivesDefaultsAndTakesTheWorkingFolder)
{
    LoadedStore loaded;
    EXPECT_EQ(loaded.store.PortSettings, kDefaults);
    // SettingsDir holds the resolved folder path, so the test resolves the temporary path the same
    // way before comparing.
    EXPECT_EQ(loaded.store.SettingsDir, std::filesystem::canonical(loaded.folder.path()).string());
    EXPECT_EQ(loaded.folder.names(), std::set<std::string>{}) << "loading creates no file";
}

TEST(LoadPortSettings, UnreadableFileGivesDefaultsSilently)
{
    TempFolder folder;
    // A directory under the file's name makes the read fail, and the load must neither throw nor
    // leave anything but defaults.
    ASSERT_TRUE(std::filesystem::create_directory(folder.file("GPSdata.ini")));
    PortSettingsStore store;
    WorkingDirectoryScope cwd(folder.path());
    store.LoadPortSettings();
    EXPECT_EQ(store.PortSettings, kDefaults);
}

struct LoadCase {
    const char* legend;
    std::string file;
    PortSettingsRecord expected;
};

void PrintTo(const LoadCase& c, std::ostream* os) { testsupport::PrintLegend(c, os); }

class LoadPortSettingsTable : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadPortSettingsTable, ReadsEachField)
{
    LoadedStore loaded(GetParam().file);
    EXPECT_EQ(loaded.store.PortSettings, GetParam().expected);
}

// Returns the defaults with one change applied, so each row states only how it differs.
PortSettingsRecord with(auto change)
{
    PortSettingsRecord record = kDefaults;
    change(record);
    return record;
}

// Worked rows: "0x2580" reads as 2·4096 + 5·256 + 8·16 = 9600. Quotes are stripped but the spaces
// inside them are kept. SaveTime is true only for exactly Y. Only the first of two same-named
// sections is searched, so Baud in the second is never seen.
const LoadCase kLoadCases[] = {
    {"every field set",
     "[Port]\r\nPort=COM3\r\n[Baud]\r\nBaud=9600\r\n[Data]\r\nData=7\r\n[Stop]\r\nStop=2\r\n"
     "[Parity]\r\nParity=Odd\r\n[SaveTime]\r\nSaveTime=Y\r\n",
     {"COM3", 9600, 7, 2, "Odd", true}},
    {"baud abc", "[Baud]\r\nBaud=abc\r\n", kDefaults},
    {"baud empty", "[Baud]\r\nBaud=\r\n", kDefaults},
    {"baud hexadecimal", "[Baud]\r\nBaud=0x2580\r\n", with([](auto& r) { r.Baud = 9600; })},
    {"data bits dollar hexadecimal", "[Data]\r\nData=$7\r\n", with([](auto& r) { r.DataBits = 7; })},
    {"stop bits negative", "[Stop]\r\nStop=-1\r\n", with([](auto& r) { r.StopBits = -1; })},
    {"empty port name is no default", "[Port]\r\nPort=\r\n", with([](auto& r) { r.PortName = ""; })},
    {"port name unquoted", "[Port]\r\nPort = \" com3 \"\r\n", with([](auto& r) { r.PortName = " com3 "; })},
    {"unknown parity kept", "[Parity]\r\nParity=Weird\r\n", with([](auto& r) { r.ParityName = "Weird"; })},
    {"SaveTime Y", "[SaveTime]\r\nSaveTime=Y\r\n", with([](auto& r) { r.SaveTime = true; })},
    {"SaveTime quoted Y", "[SaveTime]\r\nSaveTime=\"Y\"\r\n", with([](auto& r) { r.SaveTime = true; })},
    {"SaveTime lower case y", "[SaveTime]\r\nSaveTime=y\r\n", kDefaults},
    {"SaveTime Yes", "[SaveTime]\r\nSaveTime=Yes\r\n", kDefaults},
    {"SaveTime N", "[SaveTime]\r\nSaveTime=N\r\n", kDefaults},
    {"names without regard to case", "[PORT]\r\nport=COM9\r\n", with([](auto& r) { r.PortName = "COM9"; })},
    {"key under another section", "[Port]\r\nBaud=9600\r\n", kDefaults},
    {"first of two sections counts", "[Baud]\r\nSpeed=1\r\n[Baud]\r\nBaud=9600\r\n", kDefaults},
    {"UTF-16LE file", utf16File("[Port]\r\nPort=COM\xE2\x82\xAC\r\n"), with([](auto& r) { r.PortName = "COM\xE2\x82\xAC"; })},
    // Bad input: whatever the bytes, the load ends with the fall-backs.
    {"binary junk",
     [] {
         // A fixed 4096-byte pattern; 7919 is odd, so every 256 steps cover each byte value once.
         std::string junk;
         for (int i = 0; i < 4096; ++i)
             junk += static_cast<char>((i * 7919) & 0xFF);
         return junk;
     }(),
     kDefaults},
    {"UTF-16LE file of odd length", utf16File("[Baud]\r\nBaud=9600\r\n") + "\x01", with([](auto& r) { r.Baud = 9600; })},
    {"NUL bytes", "\0\0\r\n[Port]\r\nPort=CO\0M3\r\n[Baud]\r\nBaud=96\0\r\n"s, with([](auto& r) { r.PortName = "CO\0M3"s; })},
};

INSTANTIATE_TEST_SUITE_P(Cases, LoadPortSettingsTable, testing::ValuesIn(kLoadCases), testsupport::LegendName());

TEST(LoadPortSettings, TenMegabyteLineIsCutAndReadingGoesOn)
{
    // A 10 MiB value is cut to 2047 characters and the next section is still read, although its
    // last line has no CR LF.
    LoadedStore loaded("[Port]\r\nPort=" + std::string(10 << 20, 'A') + "\r\n[Baud]\r\nBaud=9600");
    EXPECT_EQ(loaded.store.PortSettings, with([](auto& r) { r.PortName = std::string(2047, 'A'), r.Baud = 9600; }));
}

// Sets every field except SaveTime, which SavePortSettings sets from its argument.
void setLineFields(PortSettingsRecord& settings)
{
    settings.PortName = "COM7";
    settings.Baud = 19200;
    settings.DataBits = 8;
    settings.StopBits = 2;
    settings.ParityName = "Even";
}

TEST(SavePortSettings, NewFileHoldsTheSixSectionsInOrder)
{
    LoadedStore loaded;
    // From a folder with no file, the save creates one holding the defaults, with false written as
    // N.
    loaded.store.SavePortSettings(false);
    EXPECT_EQ(readBytes(loaded.path()),
              "[Port]\r\nPort=spNONE\r\n[Baud]\r\nBaud=4800\r\n[Data]\r\nData=8\r\n[Stop]\r\nStop=1\r\n"
              "[Parity]\r\nParity=None\r\n[SaveTime]\r\nSaveTime=N\r\n");
}

// A hand-edited file: comments, blank lines, an unknown section, odd spacing, quotes, a section
// named twice, another in lower case, LF line ends in one place and no final line end.
// `\n` stands for CR LF here, except in the [Stop] section.
const std::string kHandEdited =
    "; r\xE9glages du port\n"
    "\n"
    "[Port]\n"
    "  Port = \"COM3\"  \n"
    "\n"
    "[Extra]\n"
    "Colour=blue\n"
    "; keep me\n"
    "[baud]\n"
    "Speed=1\n"
    "\n"
    "[Baud]\n"
    "Baud=9600\n"
    "[Data]\n"
    "   data=7   \n"
    "[Stop]\x01"
    "Stop=1\x01"
    "[Parity]\n"
    "Parity=None";

// Only the six key lines are rewritten: spacing and quotes go, the key keeps its own spelling
// ("data"), and each ends with CR LF even where it had a bare LF. Baud goes into the first section
// named baud in any case, after its last key. The second [Baud] stays as it was, and the absent
// [SaveTime] is appended.
const std::string kHandEditedSaved =
    "; r\xE9glages du port\n"
    "\n"
    "[Port]\n"
    "Port=COM7\n"
    "\n"
    "[Extra]\n"
    "Colour=blue\n"
    "; keep me\n"
    "[baud]\n"
    "Speed=1\n"
    "Baud=19200\n"
    "\n"
    "[Baud]\n"
    "Baud=9600\n"
    "[Data]\n"
    "data=8\n"
    "[Stop]\x01"
    "Stop=2\n"
    "[Parity]\n"
    "Parity=Even\n"
    "[SaveTime]\n"
    "SaveTime=Y\n";

// Turns test text into file bytes: \n becomes CR LF and \x01 becomes a bare LF.
std::string lineEnds(const std::string& text)
{
    std::string out;
    for (const char c : text)
        out += c == '\n' ? "\r\n"s : c == '\x01' ? "\n"s : std::string(1, c);
    return out;
}

TEST(SavePortSettings, HandEditedFileChangesOnlyTheWrittenLines)
{
    LoadedStore loaded(lineEnds(kHandEdited));
    EXPECT_EQ(loaded.store.PortSettings, (PortSettingsRecord{"COM3", 4800, 7, 1, "None", false}))
        << "the first [baud] has no Baud key";
    // All fields but SaveTime change, and the save then sets SaveTime to true.
    setLineFields(loaded.store.PortSettings);
    loaded.store.SavePortSettings(true);
    EXPECT_EQ(readBytes(loaded.path()), lineEnds(kHandEditedSaved));
}

TEST(SavePortSettings, HandEditedUtf16FileStaysUtf16)
{
    const std::string euro = "\xE2\x82\xAC";
    // Prefixes a comment holding a euro sign and converts the é byte from Windows-1252 to UTF-8,
    // giving text that utf16File then encodes.
    const auto inUtf8 = [&](const std::string& text) {
        return "; \xE2\x82\xAC " + platform::utf8FromWindows1252(lineEnds(text));
    };
    LoadedStore loaded(utf16File(inUtf8(kHandEdited)));
    setLineFields(loaded.store.PortSettings);
    loaded.store.PortSettings.PortName = "COM" + euro;
    loaded.store.SavePortSettings(true);
    std::string expected = inUtf8(kHandEditedSaved);
    // "Port=COM7" is 9 characters; the expected file differs only in the port name carrying the
    // euro sign.
    expected.replace(expected.find("Port=COM7"), 9, "Port=COM" + euro);
    EXPECT_EQ(readBytes(loaded.path()), utf16File(expected));
}

TEST(SavePortSettings, WritesTheFlagAndTheNameAsGiven)
{
    LoadedStore loaded;
    loaded.store.PortSettings.PortName = "  com3 ";
    // The name is written with its spaces untouched, and the record's SaveTime follows the
    // argument on each save.
    loaded.store.SavePortSettings(true);
    EXPECT_TRUE(loaded.store.PortSettings.SaveTime);
    const std::string file = readBytes(loaded.path());
    EXPECT_NE(file.find("\r\nPort=  com3 \r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("\r\nSaveTime=Y\r\n"), std::string::npos) << file;

    loaded.store.SavePortSettings(false);
    EXPECT_FALSE(loaded.store.PortSettings.SaveTime);
    EXPECT_NE(readBytes(loaded.path()).find("\r\nSaveTime=N\r\n"), std::string::npos);
}

TEST(PortSettingsStore, EachWorkingFolderHasItsOwnFile)
{
    LoadedStore first("[Port]\r\nPort=COM1\r\n");
    LoadedStore second("[Port]\r\nPort=COM2\r\n");
    EXPECT_EQ(first.store.PortSettings.PortName, "COM1");
    EXPECT_EQ(second.store.PortSettings.PortName, "COM2");

    // Saving uses the folder taken at load time, wherever the process is now.
    first.store.PortSettings.PortName = "COM5";
    // The process now sits in the second folder, yet the save goes to the first and leaves the
    // second file byte for byte.
    WorkingDirectoryScope elsewhere(second.folder.path());
    first.store.SavePortSettings(false);
    EXPECT_NE(readBytes(first.path()).find("Port=COM5"), std::string::npos);
    EXPECT_EQ(readBytes(second.path()), "[Port]\r\nPort=COM2\r\n");
}

#ifndef _WIN32
// Linux only: Windows refuses to remove a folder that is a process's working directory.
TEST(PortSettingsStore, RemovedWorkingFolderNamesNoOtherFile)
{
    TempFolder parent;
    const std::string folder = parent.file("work");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    WorkingDirectoryScope cwd(folder);
    ASSERT_EQ(::rmdir(folder.c_str()), 0);
    // Recorded so a file already at the root cannot make the final check fail.
    const bool rootFileBefore = std::filesystem::exists("/GPSdata.ini");

    PortSettingsStore store;
    store.LoadPortSettings();
    // A removed working folder leaves SettingsDir empty, and the save then fails, naming the bare
    // file rather than writing relative to another folder.
    EXPECT_EQ(store.SettingsDir, "");
    EXPECT_EQ(store.PortSettings, kDefaults);
    try {
        store.SavePortSettings(true);
        FAIL() << "no error";
    } catch (const solvane::EIniFileException& e) {
        EXPECT_STREQ(e.what(), "Unable to write to GPSdata.ini");
    }
    EXPECT_EQ(std::filesystem::exists("/GPSdata.ini"), rootFileBefore) << "nothing written at the root";
}
#endif

// One way to break the folder between load and save, named by its legend.
struct FailureCase {
    const char* legend;
    // Breaks the settings folder after the load; the save must then fail.
    void (*breakFolder)(const std::string& folder);
};

void PrintTo(const FailureCase& c, std::ostream* os) { testsupport::PrintLegend(c, os); }

class SavePortSettingsFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(SavePortSettingsFailure, ReportsThePathAndChangesNothing)
{
    TempFolder parent;
    const std::string folder = parent.file("work");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    PortSettingsStore store;
    {
        WorkingDirectoryScope cwd(folder);
        // The load runs in its own scope, so SettingsDir is the folder that is broken afterwards.
        store.LoadPortSettings();
    }
    GetParam().breakFolder(folder);
    const auto namesBefore = parent.names();

    setLineFields(store.PortSettings);
    PortSettingsRecord expected = store.PortSettings;
    try {
        store.SavePortSettings(true);
        FAIL() << "no error";
    } catch (const solvane::EIniFileException& e) {
        // The folder as the system names it: with backslashes on Windows.
        const std::string file = (std::filesystem::path(folder) / "GPSdata.ini").make_preferred().string();
        EXPECT_STREQ(e.what(), ("Unable to write to " + file).c_str());
    }
    EXPECT_EQ(store.PortSettings, expected) << "fields keep what the caller set; SaveTime its old value";
    // No name is added to or removed from the parent folder by the failed save.
    EXPECT_EQ(parent.names(), namesBefore);
}

const FailureCase kFailureCases[] = {
    {"folder removed", [](const std::string& folder) { std::filesystem::remove(folder); }},
    {"folder replaced by a file",
     [](const std::string& folder) {
         std::filesystem::remove(folder);
         writeBytes(folder, "x");
     }},
    {"settings file is a directory",
     [](const std::string& folder) { std::filesystem::create_directory(folder + "/GPSdata.ini"); }},
};

INSTANTIATE_TEST_SUITE_P(Cases, SavePortSettingsFailure, testing::ValuesIn(kFailureCases), testsupport::LegendName());

TEST(SavePortSettings, FailingWriteEndsTheSaveThere)
{
    // Sections in the order they are saved, one file replacement each.
    const char* const keys[] = {"Port", "Baud", "Data", "Stop", "Parity", "SaveTime"};
    for (int failing = 1; failing <= 6; ++failing) {
        LoadedStore loaded;
        int writes = 0;
        // The hook counts file replacements and fails the n-th with EIO: with failing = 3, Port
        // and Baud are written and Data's write throws.
        platform::setReplaceFileHookForTesting([&](const std::string&) { return ++writes == failing ? EIO : 0; });
        setLineFields(loaded.store.PortSettings);
        EXPECT_THROW(loaded.store.SavePortSettings(true), solvane::EIniFileException) << failing;
        // Reset before the checks, so later tests write for real.
        platform::setReplaceFileHookForTesting(nullptr);

        EXPECT_EQ(writes, failing) << "no write after the failing one";
        // SaveTime is set to true just before its own write, so the record shows true only when
        // that sixth write is the one failing.
        EXPECT_EQ(loaded.store.PortSettings.SaveTime, failing == 6) << "failing write " << failing;
        // When the first write fails no file exists, so the check uses empty text.
        const std::string file = failing == 1 ? "" : readBytes(loaded.path());
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(file.find("[" + std::string(keys[k]) + "]") != std::string::npos, k + 1 < failing)
                << "failing write " << failing << ", section " << keys[k];
    }
}

#ifndef _WIN32
// Other users and file modes are Linux's here. (Windows' in-place save into a folder that
// takes no new file: profile_file_tests.)

// The user's own folder, whose file the user may write but where the user may create no file:
// saving writes the file itself.
TEST(SavePortSettings, FolderRefusingNewFilesStillSaves)
{
    if (!testsupport::canActAsOtherUsers())
        GTEST_SKIP() << "needs root, to act as another user";
    TempFolder parent;
    // The parent must be reachable by the other user.
    ASSERT_EQ(::chmod(parent.path().c_str(), 0755), 0);
    const std::string folder = parent.file("work");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    writeBytes(folder + "/GPSdata.ini", "[Port]\r\nPort=COM3\r\n");
    for (const std::string& path : {folder, folder + "/GPSdata.ini"})
        ASSERT_EQ(::chown(path.c_str(), testsupport::kVictimUser, testsupport::kVictimUser), 0);
    // 0555: the other user owns the folder and its file but may create no file in it, so the save
    // has to rewrite the file in place.
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);

    const int saved = testsupport::runAsUser(testsupport::kVictimUser, [&] {
        WorkingDirectoryScope cwd(folder);
        PortSettingsStore store;
        store.LoadPortSettings();
        setLineFields(store.PortSettings);
        try {
            store.SavePortSettings(true);
            return 0;
        } catch (const solvane::EIniFileException&) {
            return 1;
        }
    });
    EXPECT_EQ(saved, 0) << "1: the save failed";
    EXPECT_EQ(readBytes(folder + "/GPSdata.ini"),
              "[Port]\r\nPort=COM7\r\n[Baud]\r\nBaud=19200\r\n[Data]\r\nData=8\r\n[Stop]\r\nStop=2\r\n"
              "[Parity]\r\nParity=Even\r\n[SaveTime]\r\nSaveTime=Y\r\n");
}

// In a folder that others may write too, another user has put a link to the user's own
// script in place of the settings file: loading reads it as an unreadable file (the defaults),
// and saving fails with the usual message and leaves the script as it was.
TEST(PortSettingsStore, AnotherUsersLinkInPlaceOfTheFileIsNotFollowed)
{
    if (!testsupport::canActAsOtherUsers())
        GTEST_SKIP() << "needs root, to act as two other users";
    TempFolder parent;
    ASSERT_EQ(::chmod(parent.path().c_str(), 0755), 0);
    const std::string script = parent.file("victims-script");
    writeBytes(script, "[Port]\r\nPort=COM9\r\n");
    ASSERT_EQ(::chown(script.c_str(), testsupport::kVictimUser, testsupport::kVictimUser), 0);
    const std::string shared = parent.file("shared");
    ASSERT_EQ(::mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    const std::string path = shared + "/GPSdata.ini";
    ASSERT_EQ(::symlink(script.c_str(), path.c_str()), 0);
    // The link in the shared folder points at the user's own script but is owned by a different
    // user.
    ASSERT_EQ(::lchown(path.c_str(), testsupport::kAttackerUser, testsupport::kAttackerUser), 0);

    // Results returned from the run as the other user; the message after EXPECT_EQ maps them.
    enum { kOk, kNotDefaults, kSaved, kOtherMessage };
    const int outcome = testsupport::runAsUser(testsupport::kVictimUser, [&] {
        WorkingDirectoryScope cwd(shared);
        PortSettingsStore store;
        store.LoadPortSettings();
        // Loading must treat the link as an unreadable file and keep the defaults.
        if (!(store.PortSettings == kDefaults))
            return kNotDefaults;
        // A port name that must never reach the script.
        store.PortSettings.PortName = "; rm -rf ~";
        try {
            store.SavePortSettings(true);
            return kSaved;
        } catch (const solvane::EIniFileException& e) {
            return e.what() == "Unable to write to " + path ? kOk : kOtherMessage;
        }
    });
    EXPECT_EQ(outcome, kOk) << "1: the link was read, 2: saving went through, 3: another message";
    EXPECT_EQ(readBytes(script), "[Port]\r\nPort=COM9\r\n");
    // The link itself is neither replaced nor removed.
    EXPECT_TRUE(std::filesystem::is_symlink(path));
}
#endif

}  // namespace
