// The working folder and file paths on Windows, with names beyond ASCII; OS error texts.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/os/file_store.h"
#include "platform/os/serial_line.h"
#include "platform/os/wide_text_windows.h"
#include "platform/os/working_directory.h"
#include "tests/support/temp_folder.h"

namespace {

// Restores the working folder when the test leaves.
class WideWorkingFolderScope {
public:
    // Saves the current folder and then changes into the given folder.
    explicit WideWorkingFolderScope(const std::wstring& folder)
    {
        // Called with size 0, GetCurrentDirectoryW returns the buffer length needed, including the
        // terminating NUL.
        saved_.resize(::GetCurrentDirectoryW(0, nullptr));
        // On success the second call returns the length without the NUL, so this resize trims it
        // off.
        saved_.resize(::GetCurrentDirectoryW(static_cast<DWORD>(saved_.size()), saved_.data()));
        // A failed change leaves entered_ false and the folder unchanged, and the destructor still
        // restores the saved one.
        entered_ = ::SetCurrentDirectoryW(folder.c_str()) != 0;
    }
    // Runs even when an ASSERT returns early, so later tests start in the original folder.
    ~WideWorkingFolderScope() { ::SetCurrentDirectoryW(saved_.c_str()); }
    bool entered() const { return entered_; }

private:
    std::wstring saved_;
    bool entered_ = false;
};

TEST(WorkingFolder, NamesBeyondAsciiComeBackAsUtf8)
{
    testsupport::TempFolder folder;
    // Accented Latin, CJK, and a character outside the Basic Multilingual Plane, which needs a
    // UTF-16 surrogate pair.
    for (const std::string name : {"Zo\u00eb \u00e9t\u00e9", "\u6642\u8a08", "\U0001F6F0 sat"}) {
        const std::string path = folder.path() + "\\" + name;
        ASSERT_TRUE(::CreateDirectoryW(platform::wideFromUtf8(path).c_str(), nullptr)) << path;
        const WideWorkingFolderScope scope(platform::wideFromUtf8(path));
        ASSERT_TRUE(scope.entered()) << path;

        const std::string cwd = platform::currentWorkingDirectory();
        EXPECT_EQ(cwd, path);

        // A settings file made there by name is found again under the same name.
        const std::string file = platform::fileInDirectory(cwd, "GPSdata.ini");
        // A false result from replaceFile means the write succeeded.
        ASSERT_FALSE(platform::replaceFile(file, "[Port]\r\n"));
        const platform::FileContents read = platform::readWholeFile(file);
        EXPECT_EQ(read.status, platform::FileReadStatus::Read);
        EXPECT_EQ(read.bytes, "[Port]\r\n");
        // Looks for the file through the wide API on the created path itself, independently of
        // fileInDirectory.
        EXPECT_NE(::GetFileAttributesW(platform::wideFromUtf8(path + "\\GPSdata.ini").c_str()),
                  INVALID_FILE_ATTRIBUTES);
    }
}

TEST(WorkingFolder, FileInDirectoryJoinsWithOneBackslash)
{
    EXPECT_EQ(platform::fileInDirectory("C:\\Users\\ann", "GPSdata.ini"), "C:\\Users\\ann\\GPSdata.ini");
    // A folder that already ends in a backslash gets no second one.
    EXPECT_EQ(platform::fileInDirectory("C:\\", "GPSdata.ini"), "C:\\GPSdata.ini");
    // An empty folder yields the bare file name.
    EXPECT_EQ(platform::fileInDirectory("", "GPSdata.ini"), "GPSdata.ini");
}

TEST(OsErrorMessage, IsTheSystemsTextWithoutLineBreak)
{
    const std::string text = platform::osErrorMessage(ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
    // Two different codes must give two different texts, so a fixed placeholder message would
    // fail.
    EXPECT_NE(text, platform::osErrorMessage(ERROR_ACCESS_DENIED));
}

}  // namespace
