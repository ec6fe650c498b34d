/*
 * Tests the Linux port names. comPortNumber reads a COM name as its number, and LinuxPortDirectory
 * resolves a name to a device path and lists the ports. The fixture builds a fake /sys/class/tty
 * and /dev under the temporary port map's root, so every lookup runs against a known machine. A
 * test may change the fixture's roots after SetUp, before it builds a directory from them.
 */
#include "platform/os/port_names_linux.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/support/legend_name.h"
#include "tests/support/pty_port_map.h"

namespace {

namespace fs = std::filesystem;

struct NumberCase {
    const char* legend;
    const char* name;
    std::optional<int> number;
};

void PrintTo(const NumberCase& c, std::ostream* os) { testsupport::PrintLegend(c, os); }

class ComPortNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(ComPortNumber, ReadsOnlyComOneToComTwoHundredFiftyFour)
{
    EXPECT_EQ(platform::comPortNumber(GetParam().name), GetParam().number);
}

// The accepted form is COM in any case followed by 1 to 254 with no leading zero. Any other name,
// including blanks at either end, gives nullopt.
INSTANTIATE_TEST_SUITE_P(Cases, ComPortNumber, testing::Values(
    NumberCase{"COM1", "COM1", 1},
    NumberCase{"lower case", "com3", 3},
    NumberCase{"COM254", "COM254", 254},
    NumberCase{"COM0", "COM0", std::nullopt},
    NumberCase{"COM255", "COM255", std::nullopt},
    NumberCase{"leading zero", "COM03", std::nullopt},
    NumberCase{"no number", "COM", std::nullopt},
    NumberCase{"trailing blank", "COM1 ", std::nullopt},
    NumberCase{"leading blank", " COM1", std::nullopt},
    NumberCase{"USB1", "USB1", std::nullopt},
    NumberCase{"many digits", "COM0000001", std::nullopt}),
    testsupport::LegendName());

// A machine of the test's own: a fake /sys/class/tty and /dev beside the port map.
//   ttyS0, ttyS2, ttyS10: UARTs; ttyS1: an 8250 placeholder without a UART;
//   ttyUSB0, ttyACM0, ttyAMA0: adapters; tty0: a virtual console.
// Port map: "Com2" -> /dev/null (mixed case, takes number 2), "gps" -> the fake ttyUSB0 (names
// a system port), "COM9" -> a missing device (dangling).
class PortNames : public testing::Test {
protected:
    void SetUp() override
    {
        // PortMapFolderComesFromTheEnvironmentWhenNotGiven clears this and expects lookups to land
        // in this same folder.
        roots.portMap = map.folder();
        roots.sysClassTty = map.root() + "/sys/class/tty";
        roots.dev = map.root() + "/dev";
        fs::create_directories(roots.dev);
        addTty("ttyS0", "4");
        // Type "0" marks the placeholder without a UART, so it takes no COM number.
        addTty("ttyS1", "0");
        addTty("ttyS2", "4");
        addTty("ttyS10", "4");
        // A null type writes no type file, as for the adapter families.
        addTty("ttyUSB0", nullptr);
        addTty("ttyACM0", nullptr);
        addTty("ttyAMA0", nullptr);
        // The virtual console gets only a folder: no device link and no node in /dev.
        fs::create_directories(roots.sysClassTty + "/tty0");
        map.map("Com2", "/dev/null");
        map.map("gps", roots.dev + "/ttyUSB0");
        // The target is never created, so this entry is a dangling link.
        map.map("COM9", map.root() + "/unplugged");
    }

    void addTty(const std::string& name, const char* portType)
    {
        const std::string folder = roots.sysClassTty + "/" + name;
        fs::create_directories(folder);
        // Relative to the link's folder, the target is sys/devices/<name> under the test root,
        // which is never created.
        fs::create_directory_symlink("../../../devices/" + name, folder + "/device");
        if (portType)
            std::ofstream(folder + "/type") << portType << "\n";
        // An empty regular file stands in for the device node so that the /dev path exists.
        std::ofstream(roots.dev + "/" + name);
    }

    testsupport::TemporaryPortMap map;
    platform::LinuxPortDirectory::Roots roots;
};

TEST_F(PortNames, ResolvesThroughPortMapThenSystemPortsThenDeviceFolder)
{
    struct Case {
        const char* legend;
        std::string name;
        std::optional<std::string> path;  // relative to the test root
    };
    // System ports take numbers after the map has taken its own. ttyS0 becomes COM1, and COM2
    // belongs to "Com2". ttyS2 and ttyS10 then become COM3 and COM4. ttyUSB0 is skipped because
    // "gps" names it, so ttyACM0 and ttyAMA0 become COM5 and COM6.
    const Case cases[] = {
        {"first UART is COM1", "COM1", "dev/ttyS0"},
        {"COM2 is taken by the port map, mixed case", "COM2", "config/solvane/ports/Com2"},
        {"lower case COM name; ttyS2 passes over 2", "com3", "dev/ttyS2"},
        {"numeric order of ttyS", "COM4", "dev/ttyS10"},
        {"ttyUSB0 is named by the map, so ACM comes next", "COM5", "dev/ttyACM0"},
        {"other families last", "COM6", "dev/ttyAMA0"},
        {"no seventh system port", "COM7", "dev/COM7"},
        {"dangling link still wins", "COM9", "config/solvane/ports/COM9"},
        {"map entry of any name, any case", "GPS", "config/solvane/ports/gps"},
        {"device name", "ttyUSB0", "dev/ttyUSB0"},
        {"COM0 is a device name", "COM0", "dev/COM0"},
        {"COM255 is a device name", "COM255", "dev/COM255"},
        {"USB1", "USB1", "dev/USB1"},
        {"blank is not trimmed here", " com3", "dev/ com3"},
        {"empty", "", std::nullopt},
        {"dot", ".", std::nullopt},
        {"dot dot", "..", std::nullopt},
        {"parent path", "../x", std::nullopt},
        {"slash", "a/b", std::nullopt},
        {"NUL inside", std::string("COM1\0x", 6), std::nullopt},
    };
    for (const Case& c : cases) {
        // A fresh directory is built for each case from the same roots.
        const auto path = platform::LinuxPortDirectory(roots).devicePath(c.name);
        if (c.path)
            EXPECT_EQ(path, map.root() + "/" + *c.path) << c.legend;
        else
            EXPECT_EQ(path, std::nullopt) << c.legend;
    }
}

TEST_F(PortNames, ListsPresentMapEntriesAndNumberedSystemPorts)
{
    // Map entries come first, in their own spelling, then the system ports in number order.
    const platform::PortListing listing = platform::LinuxPortDirectory(roots).portNames();
    EXPECT_EQ(listing.osError, 0);
    // "gps" and "COM9" lead to no device; ttyUSB0 is the one "gps" names.
    EXPECT_EQ(listing.names, (std::vector<std::string>{"Com2", "COM1", "COM3", "COM4", "COM5", "COM6"}));
}

TEST_F(PortNames, MissingFoldersGiveNoPortsAndNoError)
{
    // Both folders point at a path that does not exist, while /dev stays. A COM name then falls
    // through to a plain device name.
    roots.portMap = map.root() + "/none";
    roots.sysClassTty = map.root() + "/none";
    const platform::PortListing listing = platform::LinuxPortDirectory(roots).portNames();
    EXPECT_TRUE(listing.names.empty());
    EXPECT_EQ(listing.osError, 0);
    EXPECT_EQ(platform::LinuxPortDirectory(roots).devicePath("COM1"), roots.dev + "/COM1");
}

TEST_F(PortNames, PortMapFolderComesFromTheEnvironmentWhenNotGiven)
{
    roots.portMap.clear();
    EXPECT_EQ(platform::LinuxPortDirectory(roots).devicePath("com2"), map.folder() + "/Com2");
}

}  // namespace
