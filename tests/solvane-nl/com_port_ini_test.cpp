/*
 * Tests the settings file's [ComPort] section through LoadComPortSettings and
 * StoreComPortSettings. Loading takes a path and the current settings: keys that are present
 * override them, values that cannot be read take a fall-back for their key, and absent keys keep
 * the current value. Storing rewrites the keys in place and leaves the other lines and the file's
 * UTF-16LE encoding as they were. Results are compared field by field through a tuple. Failures
 * must raise ComPortError with fixed messages and leave the disk unchanged. On Linux, one test
 * checks that a file a user may write but not create is stored in place, and another checks that a
 * link in place of the file is neither read nor written through.
 */
#include "solvane-nl/com_port_ini.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <tuple>

#include "platform/os/file_store.h"
#include "platform/settings/text_codec.h"
#include "solvane-nl/com_port_error.h"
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
using namespace solvane_nl;
using testsupport::readBytes;
using testsupport::TempFolder;
using testsupport::writeBytes;

// "\xFF\xFE" is the UTF-16LE byte order mark, put in front of the converted text so the file reads
// as UTF-16LE.
std::string utf16File(const std::string& text) { return "\xFF\xFE"s + testsupport::utf16leFromUtf8(text); }

// Settings that differ from the created ones in every field the file holds, so a test sees
// whether a value came from the file, from the current settings or from a fall-back.
ComPortSettings current()
{
    // Starts from the default record, which the first store test shows as COM1, 4800, one stop
    // bit, eight data bits, no parity and no flow control.
    ComPortSettings s;
    s.Port = "COM4";
    s.baudRate = BaudRate::br19200;
    s.CustomBaudRate = 1234;
    s.dataBits = DataBits::Seven;
    s.stopBits = StopBits::Two;
    s.Parity.Bits = ParityBits::Odd;
    // The flow fields are set from a kind, which is stored as FlowControl=Hardware.
    applyFlowControlKind(s.FlowControl, FlowControlKind::Hardware);
    return s;
}

// Gives a case's expected result as current() plus the lambda's change, so each table row states
// only what its file alters.
template <class Change>
ComPortSettings currentWith(Change change)
{
    ComPortSettings s = current();
    change(s);
    return s;
}

// Every field of the record. (The record's own == is unusable: its parts have none.)
auto fields(const ComPortSettings& s)
{
    const FlowControlSettings& f = s.FlowControl;
    // Also takes in parity checking, buffers and timeouts, which the file never holds, so a load
    // that touched them would show up as a difference.
    return std::tuple(s.Port, s.baudRate, s.CustomBaudRate, s.dataBits, s.stopBits, s.Parity.Bits, s.Parity.Check,
                      s.Parity.Replace, f.OutCTSFlow, f.OutDSRFlow, f.ControlRTS, f.ControlDTR, f.XonXoffOut,
                      f.XonXoffIn, f.DSRSensitivity, f.TxContinueOnXoff, f.XonChar, f.XoffChar, s.DiscardNull,
                      s.Buffer.InputSize, s.Buffer.OutputSize, s.Timeouts.ReadInterval, s.Timeouts.ReadTotalMultiplier,
                      s.Timeouts.ReadTotalConstant, s.Timeouts.WriteTotalMultiplier, s.Timeouts.WriteTotalConstant);
}

bool same(const ComPortSettings& a, const ComPortSettings& b) { return fields(a) == fields(b); }

std::string describe(const ComPortSettings& s)
{
    // Prints only the fields the file holds. A mismatch elsewhere fails same() with two equal
    // descriptions.
    return "{" + s.Port + ", " + std::string(toText(s.baudRate)) + "/" + std::to_string(s.CustomBaudRate) + ", "
           + std::string(toText(s.stopBits)) + ", " + std::string(toText(s.dataBits)) + ", "
           + std::string(toText(s.Parity.Bits)) + ", " + std::string(toText(flowControlKind(s.FlowControl))) + "}";
}

struct LoadCase {
    const char* legend;
    std::string file;
    ComPortSettings expected;
};

void PrintTo(const LoadCase& c, std::ostream* os) { testsupport::PrintLegend(c, os); }

class LoadComPortSettingsTable : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadComPortSettingsTable, ReadsEachKeyWithItsFallBack)
{
    TempFolder folder;
    writeBytes(folder.file("GPSclock.ini"), GetParam().file);
    // Because current() differs from every fall-back, a value that came from the file, from the
    // current settings or from a fall-back can be told apart.
    const ComPortSettings loaded = LoadComPortSettings(folder.file("GPSclock.ini"), current());
    EXPECT_TRUE(same(loaded, GetParam().expected)) << describe(loaded) << " instead of " << describe(GetParam().expected);
}

// Fall-backs seen below: BaudRate 9600, DataBits 8, StopBits 1, Parity None. For Custom,
// CustomBaudRate 9600. An unknown or Custom FlowControl leaves the current flow settings alone.
// 0x1C200 is read as hexadecimal, which is 115200.
const LoadCase kLoadCases[] = {
    {"missing keys keep the current values", "[ComPort]\r\n", current()},
    {"keys of another section not read", "[Other]\r\nPort=COM9\r\nBaudRate=110\r\n", current()},
    {"every key set",
     "[ComPort]\r\nPort=COM3\r\nBaudRate=9600\r\nStopBits=1.5\r\nDataBits=5\r\nParity=Space\r\nFlowControl=Software\r\n",
     currentWith([](auto& s) {
         s.Port = "COM3", s.baudRate = BaudRate::br9600, s.stopBits = StopBits::OnePointFive;
         s.dataBits = DataBits::Five, s.Parity.Bits = ParityBits::Space;
         applyFlowControlKind(s.FlowControl, FlowControlKind::Software);
     })},
    {"texts without regard to case", "[comport]\r\nflowcontrol=none\r\nparity=EVEN\r\n",
     currentWith([](auto& s) {
         s.Parity.Bits = ParityBits::Even;
         applyFlowControlKind(s.FlowControl, FlowControlKind::None);
     })},
    {"baud rate that is no baud text", "[ComPort]\r\nBaudRate=4801\r\n",
     currentWith([](auto& s) { s.baudRate = BaudRate::br9600; })},
    {"data bits 9", "[ComPort]\r\nDataBits=9\r\n", currentWith([](auto& s) { s.dataBits = DataBits::Eight; })},
    {"stop bits 3", "[ComPort]\r\nStopBits=3\r\n", currentWith([](auto& s) { s.stopBits = StopBits::One; })},
    {"unknown parity", "[ComPort]\r\nParity=Some\r\n", currentWith([](auto& s) { s.Parity.Bits = ParityBits::None; })},
    {"unknown flow control leaves the flow settings", "[ComPort]\r\nFlowControl=Fast\r\n", current()},
    {"custom flow control leaves the flow settings", "[ComPort]\r\nFlowControl=Custom\r\n", current()},
    {"custom rate in hexadecimal", "[ComPort]\r\nBaudRate=Custom\r\nCustomBaudRate=0x1C200\r\n",
     currentWith([](auto& s) { s.baudRate = BaudRate::Custom, s.CustomBaudRate = 115200; })},
    {"custom without a rate gives 9600", "[ComPort]\r\nBaudRate=custom\r\n",
     currentWith([](auto& s) { s.baudRate = BaudRate::Custom, s.CustomBaudRate = 9600; })},
    {"custom with a rate that is no number", "[ComPort]\r\nBaudRate=Custom\r\nCustomBaudRate=fast\r\n",
     currentWith([](auto& s) { s.baudRate = BaudRate::Custom, s.CustomBaudRate = 9600; })},
    {"custom rate read only for custom", "[ComPort]\r\nBaudRate=9600\r\nCustomBaudRate=1\r\n",
     currentWith([](auto& s) { s.baudRate = BaudRate::br9600; })},
    {"empty port name", "[ComPort]\r\nPort=\r\n", currentWith([](auto& s) { s.Port = ""; })},
    {"empty values take the fall-back of their key",
     "[ComPort]\r\nBaudRate=\r\nStopBits=\r\nDataBits=\r\nParity=\r\nFlowControl=\r\n",
     currentWith([](auto& s) {
         // An empty value counts as unreadable, not as missing. FlowControl has no fall-back, so
         // the flow settings stay those of current().
         s.baudRate = BaudRate::br9600, s.stopBits = StopBits::One, s.dataBits = DataBits::Eight;
         s.Parity.Bits = ParityBits::None;
     })},
    {"UTF-16LE file", utf16File("[ComPort]\r\nPort=COM\xE2\x82\xAC\r\n"),
     currentWith([](auto& s) { s.Port = "COM\xE2\x82\xAC"; })},
    // Bad input: whatever the bytes, the load ends with the fall-backs.
    {"binary junk",
     [] {
         std::string junk;
         for (int i = 0; i < 4096; ++i)
             junk += static_cast<char>((i * 7919) & 0xFF);
         return junk;
     }(),
     current()},
    {"UTF-16LE file of odd length", utf16File("[ComPort]\r\nDataBits=5\r\n") + "\x01",
     currentWith([](auto& s) { s.dataBits = DataBits::Five; })},
    {"NUL bytes", "\0\r\n[ComPort]\r\nBaudRate=96\0\r\nPort=\0\r\n"s,
     currentWith([](auto& s) { s.baudRate = BaudRate::br9600, s.Port = "\0"s; })},
};

INSTANTIATE_TEST_SUITE_P(Cases, LoadComPortSettingsTable, testing::ValuesIn(kLoadCases), testsupport::LegendName());

TEST(LoadComPortSettings, TenMegabyteLineIsCutAndReadingGoesOn)
{
    TempFolder folder;
    // 10 << 20 is 10,485,760 characters. The value is cut to 2047 of them, and the DataBits line
    // that follows is still read.
    writeBytes(folder.file("a.ini"), "[ComPort]\r\nPort=" + std::string(10 << 20, 'A') + "\r\nDataBits=5");
    const ComPortSettings loaded = LoadComPortSettings(folder.file("a.ini"), current());
    EXPECT_EQ(loaded.Port, std::string(2047, 'A'));
    EXPECT_EQ(loaded.dataBits, DataBits::Five);
}

TEST(LoadComPortSettings, CustomRateIsNotTakenFromTheCurrentSettings)
{
    TempFolder folder;
    writeBytes(folder.file("a.ini"), "[ComPort]\r\nPort=COM2\r\n");
    // current() carries a custom rate of 1234, but with no CustomBaudRate key the loaded rate is
    // 9600 and not 1234.
    const ComPortSettings custom = currentWith([](auto& s) { s.baudRate = BaudRate::Custom; });
    const ComPortSettings loaded = LoadComPortSettings(folder.file("a.ini"), custom);
    EXPECT_EQ(loaded.baudRate, BaudRate::Custom);
    EXPECT_EQ(loaded.CustomBaudRate, 9600);
}

TEST(LoadComPortSettings, MissingFileKeepsEverySetting)
{
    TempFolder folder;
    EXPECT_TRUE(same(LoadComPortSettings(folder.file("GPSclock.ini"), current()), current()));
    EXPECT_TRUE(same(LoadComPortSettings(folder.file("none/GPSclock.ini"), current()), current()));
    // Loading from a missing file or a missing folder creates nothing in the folder.
    EXPECT_EQ(folder.names(), std::set<std::string>{});
}

TEST(LoadComPortSettings, UnreadableFileFails)
{
    TempFolder folder;
    // A folder under the file's name exists but cannot be read as a file, so loading throws
    // instead of keeping the settings.
    ASSERT_TRUE(std::filesystem::create_directory(folder.file("GPSclock.ini")));
    try {
        LoadComPortSettings(folder.file("GPSclock.ini"), current());
        FAIL() << "no error";
    } catch (const ComPortError& e) {
        EXPECT_STREQ(e.what(), "Failed to load settings");
    }
}

TEST(StoreComPortSettings, FirstStoreOfCreatedSettingsWritesTheSixKeys)
{
    TempFolder folder;
    const std::string path = folder.file("GPSclock.ini");
    // The file does not exist yet, so this returns the defaults unchanged. Storing them writes six
    // keys; CustomBaudRate appears only when BaudRate is Custom.
    const ComPortSettings created = LoadComPortSettings(path, ComPortSettings{});
    StoreComPortSettings(path, created);
    EXPECT_EQ(readBytes(path),
              "[ComPort]\r\nPort=COM1\r\nBaudRate=4800\r\nStopBits=1\r\nDataBits=8\r\nParity=None\r\nFlowControl=None\r\n");
}

TEST(StoreComPortSettings, CustomRateFollowsTheBaudRateAndReadsBack)
{
    TempFolder folder;
    const std::string path = folder.file("GPSclock.ini");
    ComPortSettings settings = currentWith([](auto& s) { s.baudRate = BaudRate::Custom, s.CustomBaudRate = 250000; });
    // Hardware flow with RTS toggling matches no kind, so it is stored as FlowControl=Custom.
    settings.FlowControl.ControlRTS = RtsControl::Toggle;  // a combination no single text stands for
    StoreComPortSettings(path, settings);
    EXPECT_EQ(readBytes(path), "[ComPort]\r\nPort=COM4\r\nBaudRate=Custom\r\nCustomBaudRate=250000\r\nStopBits=2\r\n"
                               "DataBits=7\r\nParity=Odd\r\nFlowControl=Custom\r\n");
    // The settings themselves are passed as the current record, because a Custom flow line keeps
    // the current flow fields.
    EXPECT_TRUE(same(LoadComPortSettings(path, settings), settings));
}

TEST(StoreComPortSettings, CustomWithoutRateIsStoredAs9600)
{
    TempFolder folder;
    const std::string path = folder.file("GPSclock.ini");
    writeBytes(path, "[ComPort]\r\nBaudRate=Custom\r\n");
    // The 9600 fall-back from loading is what gets written as the custom rate.
    StoreComPortSettings(path, LoadComPortSettings(path, ComPortSettings{}));
    EXPECT_NE(readBytes(path).find("\r\nCustomBaudRate=9600\r\n"), std::string::npos) << readBytes(path);
}

// A hand-edited file: a comment, an unknown section, odd spacing, quotes, the section named in
// lower case and then once more, an unknown key and no final line end. `\n` stands for CR LF,
// `\x01` for a bare LF.
const std::string kHandEdited =
    "; GPSclock\n"
    "[Window]\n"
    "Left=10\n"
    "\n"
    "[comport]\n"
    " Port = 'COM3' \n"
    "BaudRate=9600\n"
    "; flow below\n"
    "Parity=Odd\n"
    "Extra=1\n"
    "\n"
    "[ComPort]\n"
    "DataBits=5\n"
    "[Tail]\x01"
    "x=1";

// Keys already in the first section are rewritten on their own lines, with quotes and spaces
// dropped. Missing keys follow the section's last key line, before its blank line. The second
// [ComPort] and the other sections stay byte for byte the same.
const std::string kHandEditedStored =
    "; GPSclock\n"
    "[Window]\n"
    "Left=10\n"
    "\n"
    "[comport]\n"
    "Port=COM7\n"
    "BaudRate=Custom\n"
    "; flow below\n"
    "Parity=Even\n"
    "Extra=1\n"
    "CustomBaudRate=250000\n"
    "StopBits=2\n"
    "DataBits=7\n"
    "FlowControl=Software\n"
    "\n"
    "[ComPort]\n"
    "DataBits=5\n"
    "[Tail]\x01"
    "x=1";

// Lets the tables use '\n' for CR LF while one '\x01' becomes a lone LF, which the stored file
// must keep unchanged.
std::string lineEnds(const std::string& text)
{
    std::string out;
    for (const char c : text)
        out += c == '\n' ? "\r\n"s : c == '\x01' ? "\n"s : std::string(1, c);
    return out;
}

// Changes every key the file holds, so every written line differs from the hand-edited one.
ComPortSettings handEditedChoice(ComPortSettings s)
{
    s.Port = "COM7";
    s.baudRate = BaudRate::Custom;
    s.CustomBaudRate = 250000;
    s.stopBits = StopBits::Two;
    s.dataBits = DataBits::Seven;
    s.Parity.Bits = ParityBits::Even;
    applyFlowControlKind(s.FlowControl, FlowControlKind::Software);
    return s;
}

TEST(StoreComPortSettings, HandEditedFileChangesOnlyTheWrittenLines)
{
    TempFolder folder;
    const std::string path = folder.file("GPSclock.ini");
    writeBytes(path, lineEnds(kHandEdited));
    const ComPortSettings loaded = LoadComPortSettings(path, ComPortSettings{});
    // The lower-case section name matches, and the quotes and spaces around 'COM3' are stripped.
    EXPECT_EQ(loaded.Port, "COM3");
    EXPECT_EQ(loaded.dataBits, DataBits::Eight) << "the second [ComPort] is not read";
    StoreComPortSettings(path, handEditedChoice(loaded));
    EXPECT_EQ(readBytes(path), lineEnds(kHandEditedStored));
}

TEST(StoreComPortSettings, HandEditedUtf16FileStaysUtf16)
{
    TempFolder folder;
    const std::string path = folder.file("GPSclock.ini");
    // A non-ASCII comment ahead of the sections must come back byte for byte after the file is
    // decoded and encoded again.
    const std::string comment = "; \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\r\n";
    writeBytes(path, utf16File(comment + lineEnds(kHandEdited)));
    StoreComPortSettings(path, handEditedChoice(LoadComPortSettings(path, ComPortSettings{})));
    EXPECT_EQ(readBytes(path), utf16File(comment + lineEnds(kHandEditedStored)));
}

TEST(StoreComPortSettings, FailureChangesNothingOnDisk)
{
    TempFolder folder;
    writeBytes(folder.file("plain"), "x");
    ASSERT_TRUE(std::filesystem::create_directory(folder.file("dir.ini")));
    const auto namesBefore = folder.names();
    // The three paths are a missing folder, a plain file used as a folder, and a folder where the
    // file should be. After each one the folder's names must be unchanged, so no temporary or
    // partial file is left behind.
    for (const std::string& path : {folder.file("none/GPSclock.ini"), folder.file("plain/GPSclock.ini"), folder.file("dir.ini")}) {
        try {
            StoreComPortSettings(path, current());
            ADD_FAILURE() << path << ": no error";
        } catch (const ComPortError& e) {
            EXPECT_STREQ(e.what(), "Failed to store settings") << path;
        }
        EXPECT_EQ(folder.names(), namesBefore) << path;
    }
}

TEST(StoreComPortSettings, KeysBeforeAFailingWriteStayWritten)
{
    TempFolder folder;
    const std::string path = folder.file("GPSclock.ini");
    int writes = 0;
    // Each key is written with its own file replacement. Failing the third with EIO leaves Port
    // and BaudRate on disk and stops at StopBits.
    platform::setReplaceFileHookForTesting([&](const std::string&) { return ++writes == 3 ? EIO : 0; });
    EXPECT_THROW(StoreComPortSettings(path, current()), ComPortError);
    // Restores the normal replacement for the tests that run after this one.
    platform::setReplaceFileHookForTesting(nullptr);
    EXPECT_EQ(writes, 3);
    EXPECT_EQ(readBytes(path), "[ComPort]\r\nPort=COM4\r\nBaudRate=19200\r\n");
}

#ifndef _WIN32
// Other users and file modes are Linux's here. (Windows' in-place save into a folder that
// takes no new file: profile_file_tests.)

// The user's own folder, whose file the user may write but where the user may create no file:
// storing writes the file itself, so the window can be closed there.
TEST(StoreComPortSettings, FolderRefusingNewFilesStillStores)
{
    if (!testsupport::canActAsOtherUsers())
        GTEST_SKIP() << "needs root, to act as another user";
    TempFolder parent;
    // 0755 lets the other user pass through the parent folder to reach its own folder.
    ASSERT_EQ(::chmod(parent.path().c_str(), 0755), 0);
    const std::string folder = parent.file("work");
    const std::string path = folder + "/GPSclock.ini";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    writeBytes(path, "; mine\r\n[ComPort]\r\nPort=COM1\r\n");
    for (const std::string& name : {folder, path})
        ASSERT_EQ(::chown(name.c_str(), testsupport::kVictimUser, testsupport::kVictimUser), 0);
    // With mode 0555 the owner can no longer create entries in the folder, but the file stays
    // writable, so storing has to write the file in place.
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);

    // The outcome comes back as a number: 0 means stored, 1 means ComPortError.
    const int stored = testsupport::runAsUser(testsupport::kVictimUser, [&] {
        try {
            StoreComPortSettings(path, current());
            return 0;
        } catch (const ComPortError&) {
            return 1;
        }
    });
    EXPECT_EQ(stored, 0) << "1: storing failed";
    // The "; mine" line is kept, Port is rewritten, and the other five keys are appended.
    EXPECT_EQ(readBytes(path), "; mine\r\n[ComPort]\r\nPort=COM4\r\nBaudRate=19200\r\nStopBits=2\r\nDataBits=7\r\n"
                               "Parity=Odd\r\nFlowControl=Hardware\r\n");
}

// In a folder that others may write too, another user has put a link to the user's own
// script in place of the settings file: loading fails as for an unreadable file, storing
// fails with the store error, and the script stays as it was.
TEST(StoreComPortSettings, AnotherUsersLinkInPlaceOfTheFileIsNotFollowed)
{
    if (!testsupport::canActAsOtherUsers())
        GTEST_SKIP() << "needs root, to act as two other users";
    TempFolder parent;
    ASSERT_EQ(::chmod(parent.path().c_str(), 0755), 0);
    const std::string script = parent.file("victims-script");
    writeBytes(script, "[ComPort]\r\nPort=COM9\r\n");
    ASSERT_EQ(::chown(script.c_str(), testsupport::kVictimUser, testsupport::kVictimUser), 0);
    const std::string shared = parent.file("shared");
    ASSERT_EQ(::mkdir(shared.c_str(), 0777), 0);
    // chmod follows mkdir because mkdir's mode is reduced by the umask. 0777 lets any user create
    // or replace entries here.
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    const std::string path = shared + "/GPSclock.ini";
    ASSERT_EQ(::symlink(script.c_str(), path.c_str()), 0);
    // lchown changes the owner of the link itself and not of the script it points to.
    ASSERT_EQ(::lchown(path.c_str(), testsupport::kAttackerUser, testsupport::kAttackerUser), 0);

    // Returns 0 for ComPortError with the expected message, 1 when nothing is thrown, and 2 for
    // another message.
    const auto failsWith = [](const std::function<void()>& step, const char* message) {
        try {
            step();
            return 1;
        } catch (const ComPortError& e) {
            return std::string(e.what()) == message ? 0 : 2;
        }
    };
    const int load = testsupport::runAsUser(testsupport::kVictimUser, [&] {
        return failsWith([&] { LoadComPortSettings(path, current()); }, "Failed to load settings");
    });
    const int store = testsupport::runAsUser(testsupport::kVictimUser, [&] {
        // The port text would end up in the script if storing followed the link.
        return failsWith([&] { StoreComPortSettings(path, currentWith([](auto& s) { s.Port = "; rm -rf ~"; })); },
                         "Failed to store settings");
    });
    EXPECT_EQ(load, 0) << "1: the link was read, 2: another message";
    EXPECT_EQ(store, 0) << "1: storing went through, 2: another message";
    // The script's bytes are unchanged, and the link is still a link, so storing neither wrote
    // through it nor replaced it.
    EXPECT_EQ(readBytes(script), "[ComPort]\r\nPort=COM9\r\n");
    EXPECT_TRUE(std::filesystem::is_symlink(path));
}
#endif

}  // namespace
