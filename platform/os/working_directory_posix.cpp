/*
 * Gets the working directory from getcwd with a growing buffer, and joins a directory and a file
 * name with one '/'.
 */
#include "platform/os/working_directory.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace platform {

std::string currentWorkingDirectory()
{
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        // Only ERANGE, a buffer too small, grows it: from 4096 it doubles up to 1 MiB, nine
        // attempts in all, then gives up empty.
        if (errno != ERANGE || buffer.size() >= (1u << 20))
            return {};
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data());
}

std::string fileInDirectory(std::string_view directory, std::string_view fileName)
{
    if (directory.empty())  // the working directory is unknown: stay relative to it
        return std::string(fileName);
    std::string path(directory);
    if (path.back() != '/')
        path += '/';
    path += fileName;
    return path;
}

}  // namespace platform
