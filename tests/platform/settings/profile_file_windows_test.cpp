// Settings files on Windows: the same byte-exact editing through the Windows file store, its
// failures, and the write in place where the folder takes no new file.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "platform/os/file_store.h"
#include "platform/settings/profile_file.h"
#include "platform/settings/text_codec.h"
#include "tests/support/temp_folder.h"
#include "tests/support/utf16le.h"

namespace {

using testsupport::readBytes;
using testsupport::TempFolder;
using testsupport::writeBytes;

// Installs the replacement hook for its own lifetime and clears it when it ends.
class ReplaceHookScope {
public:
    explicit ReplaceHookScope(platform::ReplaceFileHook hook) { platform::setReplaceFileHookForTesting(std::move(hook)); }
    ~ReplaceHookScope() { platform::setReplaceFileHookForTesting(nullptr); }
};

struct EditCase {
    const char* legend;
    std::string before;  // empty: no file
    std::string after;
};

class ProfileWriteOnWindows : public testing::TestWithParam<EditCase> {};

TEST_P(ProfileWriteOnWindows, WritesTheFileByteForByte)
{
    TempFolder folder;
    const std::string path = folder.file("GPSdata.ini");
    if (!GetParam().before.empty())
        writeBytes(path, GetParam().before);
    // The value holds one non-ASCII character: it becomes one byte in a single-byte file and stays
    // the same character in a UTF-16LE one, as the cases show.
    ASSERT_FALSE(platform::writeProfileString(path, "Port", "Name", "COM\u00e9"));
    EXPECT_EQ(readBytes(path), GetParam().after);
    EXPECT_EQ(folder.names(), std::set<std::string>{"GPSdata.ini"}) << "no temporary file left behind";
}

const std::string kBom = "\xFF\xFE";

INSTANTIATE_TEST_SUITE_P(
    Files, ProfileWriteOnWindows,
    testing::Values(
        EditCase{"new file single byte", "", "[Port]\r\nName=COM\xE9\r\n"},
        EditCase{"comments and blank lines kept",
                 "; set by hand\r\n\r\n[Port]\r\nName=COM1\r\nBaud=4800\r\n",
                 "; set by hand\r\n\r\n[Port]\r\nName=COM\xE9\r\nBaud=4800\r\n"},
        EditCase{"utf16le file stays utf16le",
                 kBom + testsupport::utf16leFromUtf8("[Port]\r\nName=COM1\r\n"),
                 kBom + testsupport::utf16leFromUtf8("[Port]\r\nName=COM\u00e9\r\n")}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so every other character of
        // the legend becomes an underscore; the cast keeps isalnum from getting a negative char.
        std::string name = info.param.legend;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(ProfileWriteFailure, ChangesNothingOnDisk)
{
    TempFolder folder;
    const std::string kept = "[Port]\r\nName=COM1\r\n";
    const std::string readOnly = folder.file("readonly.ini");
    writeBytes(readOnly, kept);
    // With the read-only attribute set, the write below must fail with ERROR_ACCESS_DENIED and
    // leave the bytes.
    ASSERT_TRUE(::SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));

    // Windows error codes come back as the error_code's value; a missing folder gives
    // ERROR_PATH_NOT_FOUND.
    EXPECT_EQ(platform::writeProfileString(folder.file("missing\\GPSdata.ini"), "Port", "Name", "COM2").value(),
              ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(platform::writeProfileString(readOnly, "Port", "Name", "COM2").value(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(readBytes(readOnly), kept);
    {
        // The hook fails the final replacement with a sharing violation, which writeProfileString
        // passes back as its error, leaving the file as it was.
        const ReplaceHookScope failingRename([](const std::string&) { return int(ERROR_SHARING_VIOLATION); });
        const std::string path = folder.file("busy.ini");
        writeBytes(path, kept);
        EXPECT_EQ(platform::writeProfileString(path, "Port", "Name", "COM2").value(), ERROR_SHARING_VIOLATION);
        EXPECT_EQ(readBytes(path), kept);
    }
    // Only the two files set up remain, so each failure removed its temporary file; the read-only
    // attribute is then cleared, as Windows will not delete a file that carries it.
    EXPECT_EQ(folder.names(), (std::set<std::string>{"busy.ini", "readonly.ini"})) << "no temporary file left";
    ::SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A folder that takes no new file, holding a writable GPSdata.ini: the Wine runner makes one
// (a read-only mount with the file mounted writable over it) and names it here.
TEST(ProfileWriteInPlace, WhenTheFolderTakesNoNewFile)
{
    const char* locked = std::getenv("SOLVANE_LOCKED_FOLDER");
    // Without the runner's prepared folder there is no folder that refuses new files, so the test
    // is skipped.
    if (!locked || !*locked)
        GTEST_SKIP() << "needs the Wine runner's locked folder";
    const std::string path = std::string(locked) + "\\GPSdata.ini";
    writeBytes(path, "; mine\r\n[Port]\r\nName=COM1\r\nBaud=115200\r\n");
    // Baud goes from six characters to four, so the file written in place ends two bytes shorter
    // and its old tail must be cut.
    ASSERT_FALSE(platform::writeProfileString(path, "Port", "Baud", "4800"));
    EXPECT_EQ(readBytes(path), "; mine\r\n[Port]\r\nName=COM1\r\nBaud=4800\r\n") << "shorter file cut to size";
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(locked))
        names.insert(entry.path().filename().string());
    // Only the settings file remains: no temporary file was left in the locked folder.
    EXPECT_EQ(names, std::set<std::string>{"GPSdata.ini"});
}

}  // namespace
