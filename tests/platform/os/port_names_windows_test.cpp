// The Windows port directory: port names to device paths, and the ports the registry lists.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/port_names_windows.h"
#include "tests/support/wine_port.h"

namespace {

using platform::WindowsPortDirectory;

TEST(WindowsPortNames, LeadToTheDeviceNamespaceAndNeverToAPath)
{
    const WindowsPortDirectory ports;
    const struct {
        std::string name;
        std::optional<std::string> path;
    } cases[] = {
        {"COM7", "\\\\.\\COM7"},
        {"com12", "\\\\.\\com12"},
        {"vcom1", "\\\\.\\vcom1"},
        {"", std::nullopt},
        {".", std::nullopt},
        {"..", std::nullopt},
        {"..\\COM1", std::nullopt},
        {"C:\\ports\\COM1", std::nullopt},
        {"Z:COM1", std::nullopt},
        {"/dev/ttyS0", std::nullopt},
        {std::string("COM1\0x", 6), std::nullopt},
        {"COM1\r\n", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ports.devicePath(c.name), c.path) << "name of " << c.name.size() << " bytes: " << c.name;
}

// A registry key of the test's own, under HKEY_LOCAL_MACHINE, removed when the test leaves.
class OwnKey : public testing::Test {
protected:
    static constexpr const wchar_t* kKey = L"Software\\Solvane tests\\serial ports";

    void SetUp() override
    {
        ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"Software\\Solvane tests");
        ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr),
                  ERROR_SUCCESS);
    }
    void TearDown() override
    {
        // key_ stays null when creation failed in SetUp.
        if (key_)
            ::RegCloseKey(key_);
        ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"Software\\Solvane tests");
    }

    void setBytes(const wchar_t* name, DWORD type, const void* data, std::size_t size)
    {
        ASSERT_EQ(::RegSetValueExW(key_, name, 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(size)),
                  ERROR_SUCCESS);
    }
    void setText(const wchar_t* name, const std::wstring& text)
    {
        // The size counts the final NUL in bytes: "COM3" gives (4 + 1) × 2 = 10.
        setBytes(name, REG_SZ, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    }

    HKEY key_ = nullptr;
};

// Expected: a duplicate name listed once, and the empty, overlong and DWORD values dropped. The
// unterminated value still reads as COM4, and the non-ASCII name comes out as UTF-8.
TEST_F(OwnKey, ListsEachPortNameOnceAndPassesOverWhatIsNone)
{
    setText(L"\\Device\\Serial0", L"COM3");
    setText(L"\\Device\\Serial9", L"COM10");
    setText(L"\\Device\\VirtualSerial", L"CNCA0");
    setText(L"\\Device\\Again", L"COM3");                    // a second entry of one port
    setText(L"\\Device\\Empty", L"");                        // no name
    setText(L"\\Device\\Long", std::wstring(300, L'X'));     // longer than any port name
    const DWORD number = 4;
    setBytes(L"\\Device\\Number", REG_DWORD, &number, sizeof number);  // not text
    const std::wstring unterminated = L"COM4";  // data without its final NUL
    // Four characters × 2 = 8 bytes, with no NUL after them.
    setBytes(L"\\Device\\Unterminated", REG_SZ, unterminated.data(), unterminated.size() * sizeof(wchar_t));
    setText(L"\\Device\\Wide", L"K\u00f6m1");  // beyond ASCII, handed on as UTF-8

    const platform::PortListing listing = WindowsPortDirectory(kKey).portNames();
    EXPECT_EQ(listing.osError, 0);
    std::vector<std::string> names = listing.names;
    // Sorted so the check does not depend on the registry's enumeration order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"CNCA0", "COM10", "COM3", "COM4", "K\xc3\xb6m1"}));
}

TEST_F(OwnKey, AMissingKeyIsAnErrorWithTheRegistrysCode)
{
    const platform::PortListing listing = WindowsPortDirectory(L"Software\\Solvane tests\\no such key").portNames();
    // A missing key reports the registry's own code with no names. An existing but empty key below
    // is no error.
    EXPECT_EQ(listing.osError, ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(listing.names.empty());

    const platform::PortListing empty = WindowsPortDirectory(kKey).portNames();
    EXPECT_EQ(empty.osError, 0);
    EXPECT_TRUE(empty.names.empty());
}

// Wine lists the ports that the harness mapped under the system's key, as Windows does for
// the ports its drivers serve.
TEST(SystemPortDirectory, ListsTheMappedPorts)
{
    // WinePort 5 is mapped only when the wine harness feeds the ports; elsewhere the test is
    // skipped.
    if (!testsupport::WinePort::of(5).mapped())
        GTEST_SKIP() << "no fed COM ports: run under scripts/wine-tests.sh";
    const platform::PortListing listing = platform::systemPortDirectory().portNames();
    EXPECT_EQ(listing.osError, 0);
    // Checks only that each mapped port is present; the system may list others besides.
    for (const char* mapped : {"COM5", "COM6", "COM7", "COM8"})
        EXPECT_NE(std::find(listing.names.begin(), listing.names.end(), mapped), listing.names.end()) << mapped;
}

}  // namespace
