/*
 * Lists and reads the recorded receiver logs from the test data folder that the build names, and
 * turns a log's name into a test name.
 */
#include "tests/support/pty_replay.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace testsupport {

namespace {

std::filesystem::path logFolder()
{
    return std::filesystem::path(SOLVANE_TEST_DATA) / "nmea";
}

}  // namespace

std::vector<std::string> recordedLogNames()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(logFolder()))
        if (entry.path().extension() == ".log")
            names.push_back(entry.path().filename().string());
    // Sorted because a directory listing comes in no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

std::string recordedLog(const std::string& name)
{
    // Read in binary, so line ends reach the test unchanged.
    std::ifstream file(logFolder() / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string testNameOf(const std::string& logName)
{
    std::string name = logName;
    // Every byte that is not a letter or digit becomes '_', so "a-b.log" gives "a_b_log".
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

}  // namespace testsupport
